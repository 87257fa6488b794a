// Lists the worlds, of the first clock readings from FROM on, whose zombies
// keep off the player's ways in the scenes: find_worlds FROM COUNT SECONDS.
#include <cstdio>
#include <cstdlib>

#include "world_survey.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: find_worlds FROM COUNT SECONDS\n");
    return 2;
  }
  const int from = std::atoi(argv[1]), count = std::atoi(argv[2]), seconds = std::atoi(argv[3]);
  for (int world = from; world < from + count; ++world) {
    const e2e::Survey s = e2e::SurveyWorld(world, seconds);
    if (s.clearance >= 100 && s.least_x >= 50) {
      std::printf("%d clearance %.0f least x %.0f heading %d\n", world, s.clearance, s.least_x, s.heading);
    }
  }
}
