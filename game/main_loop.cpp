#include <cstdlib>

#include "game/game.h"
#include "sound/tchn.h"

void MainLoop(platform::Timer* tmr) {
  platform::Platform& pf = world->pf;
  for (;;) {
    // Asked before every pass, the first included, paused or not.
    if (pf.KeyHits(platform::kKeyEscape)) pf.End(0);
    Pass();
    tmr->Wait();
  }
}

void Pass() {
  platform::Platform& pf = world->pf;
  if (AskPace()) {
    // Nothing moves, no sound is placed, and a press that would move the
    // world is dropped; the player may still ask where they stand.
    world->plr->Answer();
    DropWorldPresses();
    return;
  }
  // Asked first, so the placements of this very pass have the cue as the
  // player just set it. Every press switches it and is answered.
  if (const int hits = pf.KeyHits(platform::kKeyB)) {
    int& cue = world->listener.cue;
    if (hits % 2 != 0) cue = 1 - cue;
    pf.Say(cue ? "behind cue on" : "behind cue off");
  }
  world->plr->Update();
  for (auto& zombie : world->zmbs) {
    if (zombie) zombie->Update();
  }
  Upkeep();
}

void EndGame(int flag) {
  platform::Platform& pf = world->pf;
  if (flag != 0) pf.PlaySound(world->sndExp);
  pf.SayToReader("Enter to play again");
  // Nothing pressed in the game counts in its closing seconds.
  DropWorldPresses();
  pf.KeyHits(platform::kKeyEscape);
  // Seven seconds of the game's clock, so a pause holds them too. The sounds
  // play on through them; no figure moves and nothing is placed. Escape does
  // nothing here; Enter, unless paused, starts another game at once.
  const int end = world->Millisecs() + 7000;
  for (;;) {
    const int paused = AskPace();
    if (pf.KeyHits(platform::kKeyEnter) && !paused) throw PlayAgain{};
    if (world->Millisecs() >= end) break;
    world->tmr->Wait();
  }
  pf.End(0);
  std::abort();  // End never returns; the compiler can't see that through the virtual call
}

void NewGame() {
  platform::Platform& pf = world->pf;
  pf.StopAll();
  // Escape, or a word asked for, in the closing seconds belongs to no game.
  DropWorldPresses();
  for (int key : {platform::kKeyEscape, platform::kKeyH, platform::kKeyR, platform::kKeyF}) pf.KeyHits(key);
  world->pace = {};
  pf.MasterVolume(LevelGain(0));
  SeedWorld();
  CreateWorld();
}
