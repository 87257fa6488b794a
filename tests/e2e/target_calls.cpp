#include "target_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace e2e {
namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

Match TargetCalls::Call() {
  // By the output's own clock, which may run ahead of the game's. A game that
  // ends while it is called (its pause runs out) calls no more.
  if (called_ && !s_.AwaitFrames(last_ + static_cast<std::size_t>(1.15 * kRate))) return Match{};
  const std::size_t before = s_.FramesNow();
  s_.Click(3);
  const std::size_t after = s_.FramesNow();
  called_ = true;
  last_ = after;
  // The call starts within a few ticks of the click.
  const std::size_t from = before > kRate / 20 ? before - kRate / 20 : 0;
  const std::size_t to = after + kRate / 5;
  if (!s_.AwaitFrames(to + call_.Frames())) return Match{};
  return SoundSearch(s_.Capture(), call_, from, to).Best();
}

Match TargetCalls::Listen() {
  // A call 800 units away is faint, and a zombie's footstep that falls on it
  // can be louder than the call ten times over: a call drowned like that is
  // told by its poor fit and called again, and the median of three clear
  // ones stands against a footstep that only shifts one of them.
  constexpr int kClear = 3, kTries = 8;
  constexpr double kClearFit = 0.1;
  std::vector<Match> clear;
  for (int i = 0; i < kTries && clear.size() < kClear && s_.Running(); ++i) {
    const Match m = Call();
    if (m.fit >= kClearFit) clear.push_back(m);
  }
  if (clear.empty()) return Match{};
  std::vector<double> left, right, fit;
  for (const Match& m : clear) left.push_back(m.left), right.push_back(m.right), fit.push_back(m.fit);
  return Match{clear.front().frame, Median(left), Median(right), Median(fit)};
}

double TargetCalls::FindHeading(Match heard[2]) {
  heard[0] = Listen();
  TurnAndSettle(600);
  heard[1] = Listen();
  return std::atan2(-heard[0].Pan(), -heard[1].Pan()) / kDeg + kDegreesPerPixel * 600;
}

void TargetCalls::TurnAndSettle(int pixels) {
  // A game that the zombies ended takes up no turn: it is over once it exits
  // within the seven-second pause that follows its end.
  if (!s_.Turn(pixels) && !s_.AwaitExit(8)) {
    ADD_FAILURE() << "the game takes up every slice of a turn of " << pixels << " px";
  }
  s_.Sleep(0.4);
}

double Wrapped(double a) { return a - 360 * std::ceil((a - 180) / 360); }

double DistanceFromLevel(double level) { return -kCallReach * std::log(level); }

}  // namespace e2e
