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

// The player's pace, which the game flow keeps: every game starts with none
// of it, at full level and nothing paused.
struct Pace {
  int byKey = 0;      // P paused the game
  int paused = 0;     // the world holds: paused by P, or the window lacks the focus
  int level = 0;      // the game's own level, in 3 dB steps below full: 0 to 10
  int heldSince = 0;  // the platform's clock as the world began to hold
  int heldFor = 0;    // milliseconds the world held before that, over the game
};

struct World : Stage {
  using Stage::Stage;

  // The game's clock: the platform's, less every moment the world held, and
  // standing still while it holds. Every timer of the game reads this, so
  // none of them counts a pause.
  int Millisecs();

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

  platform::Timer* tmr = nullptr;  // the tick timer of the main loop and the closing seconds; the platform's
  Pace pace;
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
// plays the closing sound; then seven seconds of the game's clock and the
// end, with status 0, unless Enter starts another game in them. Nothing of
// the pass that calls it runs after it.
[[noreturn]] void EndGame(int flag);
