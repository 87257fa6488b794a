// A scene that measures the player's own doings wants the player alone. The
// zombies all start at least 100 units away, but now and then one wanders
// within reach while the player stands at the start, turns on the player and
// strikes, and its sounds fall on what the scene measures, or it ends the
// game. Such a game is no fault of the game's: the scene plays again.
#pragma once

#include <cstdio>
#include <optional>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "scene.h"

namespace e2e {

// Whether a zombie has come upon the player in the game so far: its whoosh,
// which a zombie makes only within 70 units, was heard. A game that the
// zombies ended has one; a game that ended otherwise is left to the scene.
bool ZombieCame(Scene& s);

// Reports failures that were held back, as they were.
void Report(const testing::TestPartResultArray& failures);

// Plays a scene in a fresh game, and again in another while a zombie came
// upon the player, up to four games; scene holds the last. What fails while
// a game plays is held back until it is known whether a zombie spoiled it:
// a turn that a game over the zombies ended can't take up is no failure.
template <typename Play>
void PlayAlone(std::optional<Scene>& scene, Play play) {
  constexpr int kGames = 4;
  for (int game = 1;; ++game) {
    scene.emplace();
    testing::TestPartResultArray failures;
    {
      testing::ScopedFakeTestPartResultReporter hold(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      play(*scene);
    }
    const bool spoiled = ZombieCame(*scene);
    if (!spoiled || game == kGames) {
      Report(failures);
      if (spoiled) ADD_FAILURE() << "in " << kGames << " games a zombie came upon the player every time";
      return;
    }
    std::printf("[ again    ] a zombie came upon the player in game %d: the scene plays in a fresh game\n", game);
  }
}

}  // namespace e2e
