#include "figures/tplr.h"

#include <cmath>

#include "figures/tzmb.h"
#include "game/game.h"
#include "platform/degrees.h"

using platform::Cos;
using platform::Sin;

int TPlr::Update() {
  platform::Platform& pf = game->pf;

  // A held arrow turns 90 degrees a second, into the same sum as the mouse;
  // with none held the sum is the mouse's alone, to the bit.
  const int left = pf.KeyDown(platform::kKeyLeft);
  const int right = pf.KeyDown(platform::kKeyRight);
  a = static_cast<float>(a + double{0.15f} * pf.MouseXSpeed() + 1.8 * (right - left));
  // Re-centre, and let the second query take up the jump, so that the next
  // tick measures only what the player moved.
  pf.MoveCursor(game->width / 2, game->height / 2);
  pf.MouseXSpeed();

  const int w = pf.KeyDown(platform::kKeyW) | pf.KeyDown(platform::kKeyUp);
  const int s_ = pf.KeyDown(platform::kKeyS) | pf.KeyDown(platform::kKeyDown);
  const int a_ = pf.KeyDown(platform::kKeyA);
  const int d = pf.KeyDown(platform::kKeyD);

  if (w || s_) {
    const int k = 1 - 2 * s_;  // both held: back
    x = static_cast<float>(x + Cos(a) * k);
    y = static_cast<float>(y + Sin(a) * k);
    if (m == 0) Stp();
    m = 1;
  }
  if (a_ || d) {
    const int k = 1 - 2 * d;  // both held: right
    x = static_cast<float>(x + Sin(a) * k * double{0.6f});
    y = static_cast<float>(y - Cos(a) * k * double{0.6f});
    if (m == 0) Stp();
    m = 1;
  }
  if (w + s_ + a_ + d == 0) {
    if (m != 0) Stp();
    m = 0;
  }

  TFig::Update();

  // Both counts are asked on every tick, with no short cut: asking clears a
  // count, and a press left standing would fire or call on a later tick.
  if (pf.MouseHits(platform::kMouseLeft) + pf.KeyHits(platform::kKeySpace)) Shoot();

  // Asked on every tick, so a press while the call is refused is dropped.
  if (pf.MouseHits(platform::kMouseRight) + pf.KeyHits(platform::kKeyEnter)) {
    if (pf.Millisecs() >= t) {
      game->tgt->Play(game->sndLck, 1.0f, 200.0f);
      t = pf.Millisecs() + 1000;
    }
  }

  Answer();

  const double tx = static_cast<double>(x) - game->tgt->x;
  const double ty = static_cast<double>(y) - game->tgt->y;
  if (std::sqrt(tx * tx + ty * ty) < 35) EndGame(1);
  return 0;
}

int TPlr::Shoot() {
  if (ammo <= 0) {
    game->pf.PlaySound(game->sndDry);
  } else {
    game->pf.PlaySound(game->sndSht);
    // Every zombie is asked, fallen ones too, with no early exit: one shot
    // fells every zombie in its line.
    for (auto& z : game->zmbs) {
      if (!z) continue;
      if (GetD(*z) < 15.0f && z->l == 1) {
        z->Play(game->sndDrp, 1.0f, 200.0f);
        z->l = 0;
        if (z->c) game->pf.StopChannel(z->c->c);  // cuts off a breath that still plays
      }
    }
    if (GetD(*game->tgt) < 30) EndGame(1);
  }
  ammo = ammo - 1;
  return 0;
}

void TPlr::Answer() {
  platform::Platform& pf = game->pf;
  // One short message, so a player can take it in at once and ask again.
  if (pf.KeyHits(platform::kKeyH)) {
    pf.Say("Arrows turn and walk, A and D side-step, Space fires, Enter calls the target, "
           "R shots and lives, F heading, B behind cue, Escape quits");
  }
  if (pf.KeyHits(platform::kKeyR)) pf.Say(SupplyWords(ammo, l).c_str());
  if (pf.KeyHits(platform::kKeyF)) pf.Say(HeadingWords(a, startHeading).c_str());
}

std::string HeadingWords(double a, double start) {
  static constexpr const char* kPoints[8] = {"north", "north-east", "east", "south-east",
                                             "south", "south-west", "west", "north-west"};
  // The heading is never reduced in the game; only its words are.
  double turned = std::fmod(a - start, 360.0);
  if (turned < 0) turned += 360.0;
  const int degrees = static_cast<int>(std::lround(turned)) % 360;
  // From the whole degrees said, so the point never disagrees with them.
  const char* point = kPoints[((degrees + 22) / 45) % 8];
  return std::string(point) + ", " + std::to_string(degrees);
}

std::string SupplyWords(int ammo, int lives) {
  const int shots = ammo > 0 ? ammo : 0;
  return std::to_string(shots) + (shots == 1 ? " shot, " : " shots, ") + std::to_string(lives) +
         (lives == 1 ? " life" : " lives");
}

float TPlr::GetD(const TPos& target) {
  const float dx = target.x - x;
  const float dy = target.y - y;
  const float ca = static_cast<float>(Cos(a));
  // Exactly abeam counts as ahead.
  if (double{ca} * dx + Sin(a) * dy < 0) return 9999;
  const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  const int r = RandRange(100, 400);
  if (d > r) return 9999;
  return static_cast<float>(std::fabs(Sin(a) * dx - Cos(a) * dy));
}

void CreatePlayer() {
  game->plr = std::make_unique<TPlr>();
  TPlr& p = *game->plr;
  p.ammo = 7;
  p.a = static_cast<float>(RandRange(0, 359));
  p.pp.a = p.a;
  p.startHeading = p.a;
  p.pp.x = p.x;
  p.pp.y = p.y;
}
