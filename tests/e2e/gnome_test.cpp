// The game on GNOME's own compositor, reached through Xwayland as SDL 2
// chooses on a GNOME session, and natively as a player may force it: the
// window full screen with the keyboard, a turn heard exactly however slowly
// the mouse moves, a walk, and Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>

#include "gnome_desktop.h"
#include "scene.h"
#include "scenes.h"
#include "target_calls.h"

namespace e2e {

struct SlowTurn {
  Way way;
  double move;  // pixels a tick
};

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
void PrintTo(const SlowTurn& c, std::ostream* os) { *os << Name(c.way) << ", " << c.move << " px a tick"; }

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

class SlowTurnTest : public ::testing::TestWithParam<SlowTurn> {};

// The heading that pans the target's call as heard, of the two that do, the
// one nearer near.
double HeadingFromPan(double pan, double near) {
  const double a = std::asin(std::clamp(-pan, -1.0, 1.0)) / kDeg;
  return std::abs(Wrapped(a - near)) <= std::abs(Wrapped(180 - a - near)) ? a : 180 - a;
}

// A careful turn to aim, a fraction of a pixel every tick, turns the player
// as far as a quick one of the same distance would.
TEST_P(SlowTurnTest, EveryFractionOfAPixelTurnsThePlayer) {
  const SlowTurn c = GetParam();
  Scene s;
  s.StartGnome(c.way);
  s.StartPlaying();
  TargetCalls calls(s);
  Match heard[2];
  const double before = calls.FindHeading(heard);
  // To where the call's pan is steepest, the target 30 degrees to a side
  // ahead or behind, at least 60 degrees away, so that a lost share shows.
  double turn = 0;
  for (const double side : {30.0, -30.0, 150.0, -150.0}) {
    const double to = Wrapped(side - before);
    if (std::abs(to) >= 60 && (turn == 0 || std::abs(to) < std::abs(turn))) turn = to;
  }
  const int moves = static_cast<int>(std::lround(std::abs(turn) / (kDegreesPerPixel * c.move)));
  const double dx = std::copysign(c.move, turn);
  s.Gnome()->Moves(dx, moves, 20);
  s.Sleep(0.4);
  const Match after = calls.Listen();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));

  const double sent = kDegreesPerPixel * dx * moves;
  const double turned = Wrapped(HeadingFromPan(after.Pan(), before + sent) - before);
  EXPECT_GT(after.fit, 0.1) << "the call is heard clear of the zombies' sounds";
  EXPECT_NEAR(turned, sent, 0.05 * std::abs(sent))
      << moves << " moves of " << dx << " px turn the player 0.15 degrees a pixel, every fraction of it";
  std::printf(
      "[ measured ] %s: %d moves of %.2f px = %.1f px sent, %.2f degrees; heard %.2f degrees (%.1f %%);"
      " heading before %.2f, pan after %.4f\n",
      Name(c.way), moves, dx, dx * moves, sent, turned, 100 * turned / sent, before, after.Pan());
}

std::string SlowTurnName(const ::testing::TestParamInfo<SlowTurn>& info) {
  return std::string(Name(info.param.way)) + "_" + std::to_string(std::lround(info.param.move * 10)) + "tenths";
}

INSTANTIATE_TEST_SUITE_P(Gnome, SlowTurnTest,
                         ::testing::Values(SlowTurn{Way::kXwayland, 0.3}, SlowTurn{Way::kXwayland, 0.5},
                                           SlowTurn{Way::kXwayland, 0.9}, SlowTurn{Way::kWayland, 0.3},
                                           SlowTurn{Way::kWayland, 0.5}, SlowTurn{Way::kWayland, 0.9}),
                         SlowTurnName);

}  // namespace
}  // namespace e2e
