// The worlds the scenes play in. The game seeds its random source with its
// first clock reading; the scenes pin that reading (pinned_clock.c), so each
// names the world it plays in by it.
#pragma once

namespace e2e::worlds {

// How long a scene may take, start-up included: more than twice the longest.
inline constexpr int kSceneSeconds = 40;

// For the scenes that hear the player's own doings: within kSceneSeconds no
// zombie can come within 200 units of the player's ways (world_survey.h),
// nor to the side of the start away from the target, where the shots go.
inline constexpr int kAlone = 115690;
// The player's heading at the start (world_test holds the game to it), from
// which the scenes that need only face a way turn (TurnFromStart).
inline constexpr int kAloneHeading = 210;

// For the scenes that let a game end by strikes: a player who stands at the
// start is struck for the third time, and the game's pause begins, this long
// after the start.
inline constexpr int kStruck = 115859;
inline constexpr int kStruckEndsMs = 12000;

}  // namespace e2e::worlds
