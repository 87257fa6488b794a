/*
 * Each tick, a zombie that is still up runs its timers. It breathes on its own interval and
 * switches between walking and standing. While walking it moves 0.7 a tick along its heading.
 * Every 800 ms of the game's clock it checks the player's distance: within 70 it turns on them,
 * and within 30 it strikes. SpawnZombies places fifty zombies with their clocks offset from
 * startTime.
 */
#include "figures/tzmb.h"

#include <cmath>

#include "figures/world.h"
#include "sound/degrees.h"

int TZmb::Update() {
  if (l == 0) return 0;

  // Every test and every new time reads the clock afresh.
  if (world->Millisecs() >= tb) {
    // Kept in c so that a shot can stop this breath.
    c = Play(world->sndBrt[RandRange(0, 2)], 0.3f, 50.0f);
    tb = world->Millisecs() + bi;
  }

  if (world->Millisecs() >= tm) {
    m = 1 - m;
    Stp();  // a footstep both when it sets off and when it stops
    const int now = world->Millisecs();
    // It walks for 2 to 5 seconds and stands for 8 to 20.
    tm = now + (m == 1 ? RandRange(2000, 5000) : RandRange(8000, 20000));
  }

  if (m == 1) {
    x = static_cast<float>(x + Cos(a) * double{0.7f});
    y = static_cast<float>(y + Sin(a) * double{0.7f});
  }

  if (world->Millisecs() >= ta) {
    const TPlr& player = *world->plr;
    const float dx = player.x - x;
    const float dy = player.y - y;
    const float distance = static_cast<float>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
    if (distance < 70.0f) {
      Play(world->sndWsh, 1.0f, 200.0f);
      a = static_cast<float>(ATan2(dy, dx));
      // A standing zombie sets off at its next update.
      if (m == 0) tm = world->Millisecs();
    }
    // Within 30 is also within 70, so each strike comes with a whoosh and a turn.
    if (distance < 30.0f) {
      Play(world->sndPch, 1.0f, 200.0f);
      world->plr->l = world->plr->l - 1;
      if (world->plr->l == 0) EndGame(0);
    }
    ta = world->Millisecs() + 800;
  }

  TFig::Update();
  return 0;
}

void SpawnZombies() {
  for (int i = 0; i < 50; ++i) {
    auto zombie = std::make_unique<TZmb>();
    zombie->a = static_cast<float>(RandRange(0, 359));
    zombie->x = static_cast<float>(RandRange(100, 1200));
    zombie->y = static_cast<float>(RandRange(-400, 400));
    zombie->pp.a = zombie->a;
    zombie->pp.x = zombie->x;
    zombie->pp.y = zombie->y;
    zombie->s = 12;
    zombie->tm = world->startTime + RandRange(0, 20000);
    zombie->tb = world->startTime + RandRange(0, 5000);
    zombie->bi = RandRange(4000, 6000);
    world->zmbs.push_back(std::move(zombie));
  }
}
