// The target's call as a listener uses it: click, hear where it comes from.
#pragma once

#include <numbers>
#include <string>
#include <utility>

#include "captured_audio.h"
#include "scene.h"

namespace e2e {

inline constexpr double kDegreesPerPixel = 0.15;  // the turn of one pixel of mouse motion
inline constexpr double kCallReach = 200;         // the call's attenuation length
inline constexpr double kDeg = std::numbers::pi / 180;

class TargetCalls {
 public:
  // Called with the right button, or with key where one is named.
  explicit TargetCalls(Scene& s, std::string key = "")
      : s_(s), key_(std::move(key)), call_(DecodeSound(Scene::OriginalSfx("lck"))) {}

  // What the calls are heard as from now on: the call as a way of playing
  // changes it (the behind cue darkens it).
  void HearAs(Clip call) { call_ = std::move(call); }

  // A right click (or the key) and the call that it makes, as heard. Spaced so that the
  // game takes every click: a call is refused within 1000 ms of the last.
  Match Call();
  // Standing still: the call as heard through the zombies' sounds, the best
  // of three calls that they don't drown; level 0 if they drown all.
  Match Listen();

  // The player's heading, from the start where the target lies at bearing 0:
  // the pans of two calls heard a quarter turn (600 pixels) apart are -sin a and
  // -cos a, which settles the front/back question that one call leaves open.
  // Returns the heading after the turn; the two calls through heard.
  double FindHeading(Match heard[2]);

  // A turn of more than 45 degrees on the spot makes a footstep at full
  // level: this turns, then waits for it to die away before the next sound.
  void TurnAndSettle(int pixels);

 private:
  Scene& s_;
  std::string key_;
  Clip call_;
  bool called_ = false;
  std::size_t last_ = 0;  // output frame of the last click
};

// The same heading in (-180, 180].
double Wrapped(double a);

// The turn, in pixels, that brings a player who stands at the start of the
// scenes' world (worlds::kAlone) to heading, the shorter way round: the world
// fixes the heading there, so nothing need be heard first.
int TurnFromStart(double heading);

// Distance from the level at which the call is heard.
double DistanceFromLevel(double level);

// The pan of the call from (0, 0) at heading a: the target lies at bearing 0.
double PanAt(double a);

}  // namespace e2e
