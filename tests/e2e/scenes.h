// The scenes that hear sounds at their exact levels and pans, for any way of
// hearing the game: through the disk driver, or through a sound server.
#pragma once

#include <functional>

#include "scene.h"

namespace e2e {

// Brings a fresh scene to a game with its window up, its sound going and its
// main loop running.
using StartPlaying = std::function<void(Scene&)>;

void SevenShotsCentredAtFullLevelThenTheEmptyGun(const StartPlaying& start_playing);
void TargetCallHeardAtItsDistanceAndPannedByTheTurn(const StartPlaying& start_playing);

}  // namespace e2e
