// The real SDL output, on SDL's disk driver, ended as the game ends it while
// its owner is opening it, playing it or opening it again after a loss, many
// times over, with the game thread's sound calls going on until the end. A
// disk driver paced slower than the output's watch allows (SDL_DISKAUDIODELAY)
// is taken for lost again and again, as a sound server that went quiet. Built with
// ThreadSanitizer this shows any race between the game thread, the audio's
// owner, SDL's audio thread and the shut-down of SDL that follows the end.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/audio/mixer.h"
#include "platform/sdl/sdl_audio.h"

namespace platform::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A pace of the disk driver, and how the ends fall: rounds, each ended
// after step times its number modulo 8.
struct Pace {
  const char* name;
  const char* delay_ms;  // SDL_DISKAUDIODELAY: between two blocks
  int rounds;
  std::chrono::milliseconds step;
};

void PrintTo(const Pace& p, std::ostream* os) { *os << p.name; }

class SdlOutputEnd : public ::testing::TestWithParam<Pace> {};

TEST_P(SdlOutputEnd, EndedWhileItOpensPlaysOrReopensManyTimes) {
  const Pace& pace = GetParam();
  const std::string file =
      (std::filesystem::temp_directory_path() / ("earshot-end-" + std::to_string(getpid()) + ".raw")).string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", pace.delay_ms, 1);
  Sound snd;
  snd.samples.assign(kMixRate / 10, 8000);
  for (int round = 0; round < pace.rounds; ++round) {
    BackendRegistry registry;
    RegisterSdlBackends(registry);
    std::string why;
    ASSERT_TRUE(registry.MakeCurrent("Mixer System", &why)) << why;
    // From at once, while the first try is under way, to well after it
    // opened, and lost it where the file can't be written.
    const auto end = Clock::now() + round % 8 * pace.step;
    do {
      AudioBackend& b = registry.Current();
      const Channel c = b.AllocChannel();
      b.ChannelPan(c, 0.3f);
      b.ChannelPlay(c, &snd);
      b.ChannelPlaying(c);
      b.PlaySound(&snd);
      if (round % 2 == 0) b.StopChannel(c);
      std::this_thread::sleep_for(1ms);
    } while (Clock::now() < end);
    ASSERT_TRUE(EndSdlAudio(registry, 5s)) << "round " << round << ": the disk driver lets go at once";
    SDL_Quit();  // as the end of the game does once the owner is done
  }
  std::filesystem::remove(file);
}

// Paced as a card, ended within its first blocks; and taken for lost every
// 0.75 s or so, ended at every point of its reopening.
INSTANTIATE_TEST_SUITE_P(Paces, SdlOutputEnd,
                         ::testing::Values(Pace{"AsACard", "5", 40, 15ms}, Pace{"GoingQuiet", "900", 8, 230ms}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::test
