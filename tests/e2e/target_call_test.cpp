// The target's call, heard from the start 800 units away: its level says how
// far, its pan where, and the pan follows the mouse at 0.15 degrees a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "scene.h"
#include "scenes.h"
#include "target_calls.h"
#include "worlds.h"

namespace e2e {
namespace {

// The pan of the call from (0, 0) at heading a: the target lies at bearing 0.
double PanAt(double a) { return -std::sin(a * kDeg); }

}  // namespace

void TargetCallHeardAtItsDistanceAndPannedByTheTurn(const StartPlaying& start_playing, Heard way) {
  double turned[3] = {0, 600, 0};  // pixels since the first call
  Match heard[3];
  double a0 = 0;  // the heading at the first call, as worked out from two
  Scene s;
  start_playing(s);
  TargetCalls calls(s);
  a0 = calls.FindHeading(heard) - kDegreesPerPixel * 600;
  // The third where the pan is steepest, the target 30 degrees to the left,
  // so a wrong turn rate shows most.
  double to = 30 - (a0 + kDegreesPerPixel * 600);
  to -= 360 * std::round(to / 360);
  const int third = static_cast<int>(std::lround(to / kDegreesPerPixel));
  calls.TurnAndSettle(third);
  turned[2] = 600 + third;
  heard[2] = calls.Listen();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));

  // Within 15 %: the zombies' sounds weigh on so faint a call. The loudest of
  // the three to that, which a lost block would only have made fainter; each
  // of them to the share that the way keeps.
  const double level = std::exp(-800 / kCallReach);
  for (const Match& m : heard) {
    EXPECT_GT(m.Level(), 0.85 * way.kept * level)
        << "the call from 800 units away comes at exp(-4) of the file's level";
    EXPECT_LT(m.Level(), 1.15 * level) << "and no louder";
  }
  const Match& loudest =
      *std::max_element(heard, heard + 3, [](const Match& a, const Match& b) { return a.Level() < b.Level(); });
  EXPECT_GT(loudest.Level(), 0.85 * level) << "the loudest call comes at exp(-4) of the file's level";
  // The first call comes before any turn: the player still has the heading
  // that the chosen world gives at the start.
  EXPECT_NEAR(Wrapped(a0 - worlds::kAloneHeading), 0, 3) << "the game plays in the world the scene chose";
  const double predicted = PanAt(a0 + kDegreesPerPixel * turned[2]);
  EXPECT_NEAR(heard[2].Pan(), predicted, 0.06) << "the heading worked out from two calls predicts the third";

  // The turn rate that explains all three pans best.
  double best_rate = 0, best_a = 0, best_err = 1e9;
  for (double rate = 0.12; rate <= 0.18; rate += 0.0005) {
    for (double a = 0; a < 360; a += 0.25) {
      double err = 0;
      for (int i = 0; i < 3; ++i) err += std::pow(heard[i].Pan() - PanAt(a + rate * turned[i]), 2);
      if (err < best_err) best_err = err, best_rate = rate, best_a = a;
    }
  }
  EXPECT_NEAR(best_rate, kDegreesPerPixel, 0.02) << "the mouse turns the player 0.15 degrees a pixel";
  std::printf(
      "[ measured ] call levels %.5f %.5f %.5f (exp(-4) = %.5f); pans %.4f %.4f %.4f;"
      " heading from two calls %.2f, third pan %.4f predicted %.4f; fit: %.4f deg/px, heading %.2f,"
      " residual %.2g\n",
      heard[0].Level(), heard[1].Level(), heard[2].Level(), std::exp(-4.0), heard[0].Pan(), heard[1].Pan(),
      heard[2].Pan(), a0, heard[2].Pan(), predicted, best_rate, best_a, best_err);
}

namespace {

TEST(TargetCall, HeardAtItsDistanceAndPannedByTheTurn) {
  TargetCallHeardAtItsDistanceAndPannedByTheTurn([](Scene& s) { s.StartPlaying(); });
}

}  // namespace
}  // namespace e2e
