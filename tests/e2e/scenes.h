// The scenes that hear sounds at their exact levels and pans, for any way of
// hearing the game: through the disk driver, or through a sound server.
#pragma once

#include <functional>

#include "scene.h"

namespace e2e {

// Brings a fresh scene to a game with its window up, its sound going and its
// main loop running.
using StartPlaying = std::function<void(Scene&)>;

// What a block that a sound server lost can do to one sound heard through it,
// beyond what the zombies' sounds can: a shot's level down by 0.17 in our
// runs, its fit below 0.6. The median shot, which no one lost block moves, is
// held to the exact figures whatever the way.
struct LostBlocks {
  double level = 0;
  double fit = 0;
};
inline constexpr LostBlocks kThroughServer{.level = 0.1, .fit = 0.1};

void SevenShotsCentredAtFullLevelThenTheEmptyGun(const StartPlaying& start_playing, LostBlocks lost = {});
void TargetCallHeardAtItsDistanceAndPannedByTheTurn(const StartPlaying& start_playing);

}  // namespace e2e
