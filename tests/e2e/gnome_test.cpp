// The game on GNOME's own compositor, reached through Xwayland as SDL 2
// chooses on a GNOME session, and natively as a player may force it: the
// window full screen with the keyboard, a turn heard, a walk, and Escape.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "gnome_desktop.h"
#include "scene.h"
#include "scenes.h"
#include "target_calls.h"

namespace e2e {

namespace {

StartPlaying OnGnome(Way way) {
  return [way](Scene& s) {
    s.StartGnome(way);
    s.StartPlaying();
  };
}

class OnGnomeTest : public ::testing::TestWithParam<Way> {};

}  // namespace

// For ctest's listing.
void PrintTo(Way way, std::ostream* os) { *os << Name(way); }

namespace {

std::string WayName(const ::testing::TestParamInfo<Way>& info) { return Name(info.param); }

// Until the game's window has the keyboard on Xwayland, for at most seconds.
bool AwaitXFocus(Scene& s, const std::string& window, double seconds) {
  for (double waited = 0; waited <= seconds; waited += 0.05) {
    const std::string out = s.Ask({"xdotool", "getwindowfocus"});
    if (out.substr(0, out.find('\n')) == window) return true;
    s.Sleep(0.05);
  }
  return false;
}

TEST_P(OnGnomeTest, TheWindowIsFullScreenWithTheKeyboardAndEscapeEndsTheGame) {
  Scene s;
  s.StartGnome(GetParam());
  if (GetParam() == Way::kXwayland) {
    s.StartGame();
    const std::string window = s.AwaitWindow();
    EXPECT_TRUE(AwaitXFocus(s, window, 5)) << "the game's window has the keyboard";
    const std::string info = s.Ask({"xwininfo", "-id", window});
    EXPECT_NE(info.find("Width: 1280\n"), std::string::npos) << "the window is as wide as the screen: " << info;
    EXPECT_NE(info.find("Height: 1024\n"), std::string::npos) << "and as high";
  } else {
    // The client's side of the protocol: no X tool sees a native window.
    s.StartGame({{"WAYLAND_DEBUG", "1"}});
  }
  s.AwaitSound();
  s.Sleep(1);
  s.Key("Escape");
  EXPECT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "Escape ends the game; stderr: " << s.Stderr().substr(0, 2000);
  if (GetParam() == Way::kWayland) {
    const std::string log = s.Stderr();
    EXPECT_NE(log.find(".configure(1280, 1024, "), std::string::npos) << "mutter sizes the window to the whole screen";
    EXPECT_NE(log.find("-> wl_surface@"), std::string::npos) << "the window has its black to show";
    EXPECT_NE(log.find("wl_keyboard@"), std::string::npos) << "the keyboard enters the window";
  }
}

// Natively, a window that SDL is told to give a plain surface (SDL's own
// setting in the environment outweighs the game's) has nothing to show: the
// game must not run on unseen and out of Escape's reach.
TEST(GnomeWayland, AWindowThatCannotBeShownEndsTheGameWithItsReason) {
  Scene s;
  s.StartGnome(Way::kWayland);
  s.StartGame({{"SDL_FRAMEBUFFER_ACCELERATION", "0"}});
  EXPECT_EQ(s.AwaitExit(10), std::optional<int>(1)) << "the game ends at once with status 1";
  const auto said = s.StderrLines("earshot: no display: the window cannot be shown");
  EXPECT_EQ(said.size(), 1u) << "and says why on stderr: " << s.Stderr();
}

TEST_P(OnGnomeTest, TheTargetsCallIsPannedByAWholePixelTurn) {
  TargetCallHeardAtItsDistanceAndPannedByTheTurn(OnGnome(GetParam()));
}

TEST_P(OnGnomeTest, WalkingIsHeard) { WalkingMakesAFootstepEveryStepAndOneOnRelease(OnGnome(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Gnome, OnGnomeTest, ::testing::Values(Way::kXwayland, Way::kWayland), WayName);

}  // namespace
}  // namespace e2e
