// Where a world's zombies can go in a scene's time, worked out by the game's
// own start-up on a stand-in platform, so that a scene can choose a world
// whose zombies keep off the player's ways.
#pragma once

#include "game/game.h"
#include "tests/support/fake_platform.h"

namespace e2e {

// A game started in the world that the first clock reading `world` makes, on
// the stand-in platform, by the game's own start-up; the game's global while
// it lives.
struct WorldGame {
  explicit WorldGame(int world);
  ~WorldGame() { SetWorld(nullptr); }
  FakePlatform pf;
  World g{pf};
};

struct Survey {
  int heading = 0;       // the player's at the start
  double clearance = 0;  // least distance from the player's ways of any place a zombie can reach
  double least_x = 0;    // least x of any such place
};

// The player's ways in the scenes: standing at the start; walking away from
// the target, towards -x, up to kBackWalk; walking on at the start heading
// up to kOnWalk.
inline constexpr double kBackWalk = 200;
inline constexpr double kOnWalk = 300;

// The world that the first clock reading `world` makes, over its first
// `seconds`. A zombie keeps its spawn heading until it comes within reach of
// the player, and walks no faster than 0.7 units a tick, 50 ticks a second:
// what it can reach is a stretch of its heading's line, as long as its walks
// can make it in that time, however its later random draws fall.
Survey SurveyWorld(int world, int seconds);

}  // namespace e2e
