// The target's call, heard from the start 800 units away: its level says how
// far, its pan where, and the pan follows the mouse at 0.15 degrees a pixel.
#include <gtest/gtest.h>

#include "scene.h"
#include "scenes.h"

namespace e2e {
namespace {

TEST(TargetCall, HeardAtItsDistanceAndPannedByTheTurn) {
  TargetCallHeardAtItsDistanceAndPannedByTheTurn([](Scene& s) { s.StartPlaying(); });
}

}  // namespace
}  // namespace e2e
