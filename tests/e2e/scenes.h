// The scenes that hear sounds at their exact levels and pans, for any way of
// hearing the game: through the disk driver, or through a sound server.
#pragma once

#include <functional>

#include "scene.h"

namespace e2e {

// Brings a fresh scene to a game with its window up, its sound going and its
// main loop running.
using StartPlaying = std::function<void(Scene&)>;

// How far a block that a sound server dropped can move the level of one sound
// heard through it, beyond what the zombies' sounds can: the server plays
// what follows the hole late, so the sound no longer lines up with itself.
// Medians and pans are held to the same figures whatever the way.
struct Dropouts {
  double shot = 0;  // of full level
  double call = 0;  // of the call's level from 800 units
};
inline constexpr Dropouts kThroughServer{0.15, 0.0025};  // 0.24 and 0.0045 below in our runs, at a load of 6 on 2 cores

void SevenShotsCentredAtFullLevelThenTheEmptyGun(const StartPlaying& start_playing, Dropouts dropouts = {});
void TargetCallHeardAtItsDistanceAndPannedByTheTurn(const StartPlaying& start_playing, Dropouts dropouts = {});

}  // namespace e2e
