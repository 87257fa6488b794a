#include "scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "captured_audio.h"
#include "target_calls.h"
#include "worlds.h"

namespace e2e {

std::vector<Clip> Footsteps() {
  std::vector<Clip> steps;
  for (char i = '1'; i <= '8'; ++i) steps.push_back(DecodeSound(Scene::OriginalSfx(std::string("stp") + i)));
  return steps;
}

namespace {

// The zombies all stand beyond the start towards the target, which lies at
// bearing 0: facing away, the player fells none with a shot and walks from
// them.
void FaceAwayFromZombies(Scene& s) { TargetCalls(s).TurnAndSettle(TurnFromStart(180)); }

bool ByLevel(const Match& a, const Match& b) { return a.Level() < b.Level(); }

// Each shot in out after frame from, found by any of the three tenths of a
// second of its loud attack, at full level: blocks that a sound server lost
// may take one of them, hardly all. Nothing but a shot fits one by 0.6.
// Then the whole of the shot as heard there.
std::vector<Match> Shots(const Clip& out, const Clip& shot, std::size_t from) {
  constexpr Bound kTenthHeard{.min_fit = 0.6, .min_level = 0.5};
  std::vector<std::size_t> starts;
  for (int tenth = 0; tenth < 3; ++tenth) {
    const std::size_t at = static_cast<std::size_t>(tenth) * kRate / 10;
    const Clip piece = shot.After(tenth / 10.0).Head(0.1);
    for (const Match& m : SoundSearch(out, piece, from + at, out.Frames()).All(kTenthHeard, shot.Frames())) {
      starts.push_back(m.frame - at);
    }
  }
  std::sort(starts.begin(), starts.end());
  // Lined up again, a shot may start up to a few lost blocks before where a
  // later tenth puts it.
  constexpr std::size_t kSlack = kRate / 10;
  std::vector<Match> shots;
  for (const std::size_t start : starts) {
    if (!shots.empty() && start < shots.back().frame + shot.Frames()) continue;
    shots.push_back(SoundSearch(out, shot, start - std::min(start, kSlack), start + kSlack).Best());
  }
  return shots;
}

}  // namespace

void SevenShotsCentredAtFullLevelThenTheEmptyGun(const StartPlaying& start_playing, Heard way) {
  std::size_t start = 0;
  Scene s;
  start_playing(s);
  FaceAwayFromZombies(s);
  start = s.FramesNow();
  // Each shot heard out before the next, so that a click the game takes up
  // late doesn't put one sound on another's tail.
  for (int i = 0; i < 8; ++i) {
    s.Click(1);
    s.Sleep(1.0);
  }
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));

  const Clip out = s.Capture();
  // The shot's loud head: a zombie's sound that falls on its long, faint tail
  // would weigh on the fit of the whole.
  const Clip shot = DecodeSound(Scene::OriginalSfx("sht")).Head(0.5);
  const Clip dry = DecodeSound(Scene::OriginalSfx("dry"));
  const auto shots = Shots(out, shot, start);
  ASSERT_EQ(shots.size(), 7u) << "the gun holds seven shots";
  // A zombie's footstep that falls on a shot's attack shifts its level on one
  // side, by as much as 0.085. Each shot is held to what a footstep can
  // do; the best heard, the four that fit best, which a footstep or a lost
  // block would have made fit worse, to the exact figures by their median.
  for (const Match& m : shots) {
    EXPECT_GT(m.Level(), 0.85 * way.kept) << "a shot is played at full level";
    EXPECT_LT(m.Level(), 1.15) << "and no louder";
    // What a server cut out of a copy may be more of one side's sound than
    // the other's: a copy heard whole is held to the centre.
    if (m.Level() > 0.85) {
      EXPECT_LT(std::abs(m.Pan()), 0.15) << "a shot heard whole is centred";
    }
  }
  std::vector<Match> best = shots;
  std::sort(best.begin(), best.end(), [](const Match& a, const Match& b) { return a.fit > b.fit; });
  best.resize(4);
  std::vector<double> left, right;
  for (const Match& m : best) left.push_back(m.left), right.push_back(m.right);
  std::sort(left.begin(), left.end());
  std::sort(right.begin(), right.end());
  EXPECT_NEAR(left[2], 1.0, 0.02) << "the best heard shots are at full level, left";
  EXPECT_NEAR(right[2], 1.0, 0.02) << "and right";
  EXPECT_LT(std::abs(left[2] - right[2]), 0.01) << "and centred";
  // Short, so what else sounds then weighs on its fit; nothing else in the
  // scene fits it by even 0.3.
  const Bound dry_heard{.min_fit = 0.5 * std::sqrt(way.kept), .min_level = 0.5 * way.kept};
  const auto dries = SoundSearch(out, dry, start, out.Frames()).All(dry_heard, dry.Frames());
  ASSERT_EQ(dries.size(), 1u) << "the eighth click pulls the trigger on an empty gun " << dry_heard;
  EXPECT_GT(dries[0].frame, shots.back().frame) << "the empty gun comes after the seventh shot";
  EXPECT_GT(dries[0].Level(), 0.9 * way.kept) << "the empty gun is played at full level";
  EXPECT_LT(dries[0].Level(), 1.1) << "and no louder";
  EXPECT_LT(std::abs(dries[0].Pan()), 0.03) << "and centred";
  std::printf(
      "[ measured ] shots from %.4f to %.4f; best four L %.4f to %.4f, median %.4f; R %.4f to %.4f,"
      " median %.4f; empty gun L %.4f R %.4f\n",
      std::min_element(shots.begin(), shots.end(), ByLevel)->Level(),
      std::max_element(shots.begin(), shots.end(), ByLevel)->Level(), left.front(), left.back(), left[2], right.front(),
      right.back(), right[2], dries[0].left, dries[0].right);
}

void WalkingMakesAFootstepEveryStepAndOneOnRelease(const StartPlaying& start_playing) {
  std::size_t down = 0, up = 0;
  Scene s;
  start_playing(s);
  FaceAwayFromZombies(s);
  s.Sleep(0.2);
  down = s.FramesNow();
  // Held long past the X server's auto-repeat delay: repeats are no presses.
  s.Hold("w", 2.3);
  up = s.FramesNow();
  s.Sleep(0.6);
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));

  const double ticks_per_frame = 50.0 / s.FramesPerSecond();
  const Clip out = s.Capture();
  // The player's own footsteps, at distance 0: at full level on both sides,
  // which no zombie's footstep reaches from 100 units or more, the least
  // distance at the start.
  constexpr Bound kOwnStep{.min_fit = 0.8, .min_level = 0.8};
  std::vector<Match> steps;
  for (const Match& m : FindAny(out, Footsteps(), kOwnStep)) {
    if (m.frame + kRate / 10 >= down) steps.push_back(m);
  }
  ASSERT_GE(steps.size(), 5u) << "2.3 s of walk at 50 units/s make a footstep at the start, every 24 units, "
                                 "and one at the stop "
                              << kOwnStep;
  // A zombie's footstep of the same kind that falls on one of the player's
  // adds to it, rarely but now and then: all but one must be exact.
  std::size_t exact = 0;
  for (const Match& m : steps) {
    exact += std::abs(m.Level() - 1.0) < 0.1 && std::abs(m.Pan()) < 0.05;
    EXPECT_NEAR(m.Level(), 1.0, 0.35) << "the player's footstep is at full level";
    EXPECT_LT(std::abs(m.Pan()), 0.25) << "and near the centre";
  }
  EXPECT_GE(exact + 1, steps.size()) << "the player's footsteps are centred at full level";
  EXPECT_LT(std::abs(static_cast<double>(steps.front().frame) - static_cast<double>(down)) * ticks_per_frame, 5)
      << "the first footstep comes with the key";
  EXPECT_LT(std::abs(static_cast<double>(steps.back().frame) - static_cast<double>(up)) * ticks_per_frame, 5)
      << "the last footstep comes with the release";
  std::string intervals;
  std::vector<double> walking;  // the intervals while the key is held
  for (std::size_t i = 1; i < steps.size(); ++i) {
    const double ticks = static_cast<double>(steps[i].frame - steps[i - 1].frame) * ticks_per_frame;
    intervals += ' ';
    intervals += std::to_string(ticks);
    if (i + 1 < steps.size()) walking.push_back(ticks);
  }
  // A stall of the machine only lengthens an interval, since the loop never
  // catches up: the shortest and the median are held, never the longest. The
  // disk driver's output, by which the intervals are read, runs unevenly
  // about its mean rate: the same game read intervals from 21.9 to 28.4 ticks
  // on a quiet machine, and medians up to 26.9, hence the room.
  std::sort(walking.begin(), walking.end());
  EXPECT_GT(walking.front(), 21.5) << "no footstep before the walk is more than 24 units from the last, at one unit "
                                      "a tick";
  const double median = (walking[(walking.size() - 1) / 2] + walking[walking.size() / 2]) / 2;
  EXPECT_NEAR(median, 25, 2.5) << "a footstep on the 25th tick";
  std::printf("[ measured ] %zu footsteps, intervals in ticks:%s; output at %.0f frames/s\n", steps.size(),
              intervals.c_str(), s.FramesPerSecond());
}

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

}  // namespace e2e
