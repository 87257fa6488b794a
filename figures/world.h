// The world the figures act in: the screen's size, the sound bank, the
// player, the target point and the zombies, on the stage their sounds play
// on. The game flow fills it at start-up and owns it to the end.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "figures/tplr.h"
#include "figures/tzmb.h"
#include "platform/platform.h"
#include "sound/stage.h"
#include "sound/tpos.h"

struct World : Stage {
  using Stage::Stage;

  int width = 0;  // of the chosen display mode
  int height = 0;
  int startTime = 0;  // the clock at start-up; seeds the random source

  // The sound bank; an entry that failed to load stays null.
  std::array<const platform::Sound*, 3> sndBrt{};
  std::array<const platform::Sound*, 8> sndStp{};
  const platform::Sound* sndDrp = nullptr;  // a zombie falls
  const platform::Sound* sndDry = nullptr;  // the empty gun
  const platform::Sound* sndExp = nullptr;  // the closing sound
  const platform::Sound* sndLck = nullptr;  // the target's call
  const platform::Sound* sndPch = nullptr;  // a zombie strikes
  const platform::Sound* sndSht = nullptr;  // the shot
  const platform::Sound* sndWsh = nullptr;  // a zombie turns on the player

  std::unique_ptr<TPlr> plr;
  std::unique_ptr<TPos> tgt;                // the target point, at (800, 0) for the whole game
  std::vector<std::unique_ptr<TZmb>> zmbs;  // fallen ones included
};

// The world of the game being played.
extern World* world;
// Makes w the world the figures act in and the stage their sounds play on;
// null takes it back.
void SetWorld(World* w);

// A uniform whole number from lo to hi, both included, from the platform's
// one random source.
int RandRange(int lo, int hi);

// The end of a game, which the game flow owns and the figures call: flag 1
// plays the closing sound; then seven seconds' pause and the end, with status
// 0. Nothing of the pass that calls it runs after it.
[[noreturn]] void EndGame(int flag);
