// A careful aim on GNOME's own compositor, through Xwayland and natively: a
// turn heard exactly however slowly the mouse moves. What it holds is an
// angle, not a time, so these scenes run beside others.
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
namespace {

struct SlowTurn {
  Way way;
  double move;  // pixels a tick

  // For ctest's listing.
  friend void PrintTo(const SlowTurn& c, std::ostream* os) { *os << Name(c.way) << ", " << c.move << " px a tick"; }
};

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
