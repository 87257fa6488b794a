// The behind cue, heard: the target's call from straight behind and from
// straight ahead, with the cue off and on. Off, the two are the same sound at
// the same gains; on, the call behind is its dark copy at the call's level and
// still in the middle, and the call ahead is as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>

#include "scene.h"
#include "target_calls.h"

namespace e2e {
namespace {

// Two hearings of one call at one place differ by what else sounds under
// it: the zombies far off, which the world keeps beyond 200 units.
constexpr double kSameGain = 0.05;
// How near the amount of the cue heard must come to the one the game gives.
constexpr double kAmountHeard = 0.2;

TEST(BehindCue, DarkensTheCallBehindWhileOnAndNothingElse) {
  Scene s;
  s.StartPlaying();
  TargetCalls calls(s);
  const Clip plain = DecodeSound(Scene::OriginalSfx("lck"));
  const Clip dark = DecodeDarkCopy(Scene::OriginalSfx("lck"));

  // The target lies at bearing 0 from the start; a turn to heading 180 puts
  // it straight behind, a half turn on to 360 straight ahead.
  calls.TurnAndSettle(TurnFromStart(180));
  const Match behindOff = calls.Listen();
  s.Key("b");
  calls.HearAs(dark);
  const Match behindOn = calls.Listen();
  calls.TurnAndSettle(static_cast<int>(std::lround(180 / kDegreesPerPixel)));
  calls.HearAs(plain);
  const Match aheadOn = calls.Listen();
  s.Key("b");
  const Match aheadOff = calls.Listen();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));

  const Clip out = s.Capture();
  const double level = std::exp(-800 / kCallReach);
  const struct {
    const char* what;
    const Match& m;
  } heard[] = {{"behind, cue off", behindOff},
               {"behind, cue on", behindOn},
               {"ahead, cue on", aheadOn},
               {"ahead, cue off", aheadOff}};
  for (const auto& h : heard) {
    EXPECT_GT(h.m.Level(), 0.85 * level) << h.what << ": the call from 800 units away comes at exp(-4)";
    EXPECT_LT(h.m.Level(), 1.15 * level) << h.what << ": and no louder, the dark copy as loud as the call";
    EXPECT_NEAR(h.m.Pan(), 0, 0.06) << h.what << ": straight ahead or behind, the call is in the middle";
  }
  // The call's gain on each side, the least-squares scale that best explains
  // the output: the same, up to what sounds under it, wherever the call is
  // the plain call.
  const auto sameGains = [](const Match& a, const Match& b) {
    return std::abs(a.left / b.left - 1) < kSameGain && std::abs(a.right / b.right - 1) < kSameGain;
  };
  EXPECT_TRUE(sameGains(behindOff, aheadOff)) << "with the cue off, the call behind is the call ahead";
  EXPECT_TRUE(sameGains(aheadOn, aheadOff)) << "the cue leaves the call ahead as it was";

  // The amount of the cue as heard: a call darkened by the amount b is
  // (1 - b) of the call and b of its dark copy, in which the call has the
  // gain rho; so the plain call's gain falls to (1 - b + b rho) of its own.
  const double rho = SoundSearch(dark, plain, 0, 1).Best().Level();
  const auto amount = [&](const Match& m) {
    const Match asPlain = SoundSearch(out, plain, m.frame, m.frame + 1).Best();
    return (1 - asPlain.Level() / aheadOff.Level()) / (1 - rho);
  };
  EXPECT_NEAR(amount(behindOn), 1, kAmountHeard) << "straight behind with the cue on, the call is its dark copy";
  EXPECT_NEAR(amount(behindOff), 0, kAmountHeard) << "with the cue off, the call behind is the plain call";
  EXPECT_NEAR(amount(aheadOn), 0, kAmountHeard) << "with the cue on, the call ahead is the plain call";
  std::printf(
      "[ measured ] call levels behind off %.5f on %.5f, ahead on %.5f off %.5f (exp(-4) = %.5f);"
      " pans %.4f %.4f %.4f %.4f; gains L/R behind off %.5f/%.5f ahead on %.5f/%.5f off %.5f/%.5f;"
      " the call's gain in its dark copy %.3f; amount heard behind off %.3f on %.3f, ahead on %.3f\n",
      behindOff.Level(), behindOn.Level(), aheadOn.Level(), aheadOff.Level(), level, behindOff.Pan(), behindOn.Pan(),
      aheadOn.Pan(), aheadOff.Pan(), behindOff.left, behindOff.right, aheadOn.left, aheadOn.right, aheadOff.left,
      aheadOff.right, rho, amount(behindOff), amount(behindOn), amount(aheadOn));
}

}  // namespace
}  // namespace e2e
