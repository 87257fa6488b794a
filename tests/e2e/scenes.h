// The scenes that hear sounds at their exact levels and pans, for any way of
// hearing the game: through the disk driver, or through a sound server.
#pragma once

#include <functional>
#include <vector>

#include "captured_audio.h"
#include "scene.h"

namespace e2e {

// The eight footsteps of the sound bank, as the build made them.
std::vector<Clip> Footsteps();

// Brings a fresh scene to a game with its window up, its sound going and its
// main loop running.
using StartPlaying = std::function<void(Scene&)>;

// The least share of a sound that a way of hearing the game keeps: all of it
// through the disk driver. A sound server on a busy machine loses blocks of
// any client's, a plain one's as much as the game's, and not always where a
// dropout shows: as much as four fifths of a shot. A lost share f scales
// a sound's level by 1 - f and its fit by the root of that, and takes nothing
// from the balance of its sides: levels are held from above and pans to the
// exact figures whatever the way, from below by the share kept, and the best
// heard copies to the exact levels.
struct Heard {
  double kept = 1;
};
inline constexpr Heard kThroughServer{.kept = 0.2};

void SevenShotsCentredAtFullLevelThenTheEmptyGun(const StartPlaying& start_playing, Heard way = {});
void TargetCallHeardAtItsDistanceAndPannedByTheTurn(const StartPlaying& start_playing, Heard way = {});
void WalkingMakesAFootstepEveryStepAndOneOnRelease(const StartPlaying& start_playing);

}  // namespace e2e
