// The sounds that the player makes: the gun and the footsteps come from the
// listener's own place, so they are heard centred at full level.
#include <gtest/gtest.h>

#include "scene.h"
#include "scenes.h"

namespace e2e {
namespace {

TEST(PlayerSounds, SevenShotsCentredAtFullLevelThenTheEmptyGun) {
  SevenShotsCentredAtFullLevelThenTheEmptyGun([](Scene& s) { s.StartPlaying(); });
}

TEST(PlayerSounds, WalkingMakesAFootstepEveryStepAndOneOnRelease) {
  WalkingMakesAFootstepEveryStepAndOneOnRelease([](Scene& s) { s.StartPlaying(); });
}

}  // namespace
}  // namespace e2e
