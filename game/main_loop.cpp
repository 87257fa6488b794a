#include <cstdlib>

#include "game/game.h"
#include "sound/tchn.h"

void MainLoop(platform::Timer* tmr) {
  platform::Platform& pf = world->pf;
  for (;;) {
    // Asked before every pass, the first included.
    if (pf.KeyHits(platform::kKeyEscape)) pf.End(0);
    Pass();
    tmr->Wait();
  }
}

void Pass() {
  // Asked first, so the placements of this very pass have the cue as the
  // player just set it. Every press switches it and is answered.
  platform::Platform& pf = world->pf;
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
  if (flag != 0) world->pf.PlaySound(world->sndExp);
  // The sounds play on through the pause; nothing else runs.
  world->pf.Delay(7000);
  world->pf.End(0);
  std::abort();  // End never returns; the compiler can't see that through the virtual call
}
