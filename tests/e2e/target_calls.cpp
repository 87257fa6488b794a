#include "target_calls.h"

#include <gtest/gtest.h>

#include <cmath>

#include "worlds.h"

namespace e2e {

Match TargetCalls::Call() {
  // By the output's own clock, which may run ahead of the game's. A game that
  // ends while it is called (its pause runs out) calls no more.
  if (called_ && !s_.AwaitFrames(last_ + static_cast<std::size_t>(1.15 * kRate))) return Match{};
  const std::size_t before = s_.FramesNow();
  if (key_.empty()) {
    s_.Click(3);
  } else {
    s_.Key(key_);
  }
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
  // told by its poor fit and called again. Of three clear ones, the best
  // fitting stands: a footstep that shifts a call's level, or a block of it
  // that a sound server lost, takes from its fit too.
  constexpr int kClear = 3, kTries = 8;
  constexpr double kClearFit = 0.1;
  Match best;
  for (int i = 0, clear = 0; i < kTries && clear < kClear && s_.Running(); ++i) {
    const Match m = Call();
    if (m.fit < kClearFit) continue;
    ++clear;
    if (m.fit > best.fit) best = m;
  }
  return best;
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

int TurnFromStart(double heading) {
  return static_cast<int>(std::lround(Wrapped(heading - worlds::kAloneHeading) / kDegreesPerPixel));
}

double DistanceFromLevel(double level) { return -kCallReach * std::log(level); }

double PanAt(double a) { return -std::sin(a * kDeg); }

}  // namespace e2e
