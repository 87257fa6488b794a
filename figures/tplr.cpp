#include "figures/tplr.h"

#include <cmath>

#include "figures/world.h"
#include "sound/degrees.h"

int TPlr::Update() {
  platform::Platform& pf = world->pf;

  // A held arrow turns 90 degrees a second, into the same sum as the mouse;
  // with none held the sum is the mouse's alone, to the bit. With a Shift
  // held the arrows turn by an eighth a press instead, and T turns about:
  // whole turns in one tick, heard as a flick of the mouse. An arrow pressed
  // with a Shift turns no more while it stays held, so letting go of the
  // Shift first adds no held turn.
  const int shift = pf.KeyDown(platform::kKeyShift);
  const int leftSnaps = pf.ShiftHits(platform::kKeyLeft);
  const int rightSnaps = pf.ShiftHits(platform::kKeyRight);
  const int leftDown = pf.KeyDown(platform::kKeyLeft);
  const int rightDown = pf.KeyDown(platform::kKeyRight);
  snappedLeft = leftDown && (snappedLeft || leftSnaps);
  snappedRight = rightDown && (snappedRight || rightSnaps);
  const int left = leftDown && !shift && !snappedLeft;
  const int right = rightDown && !shift && !snappedRight;
  const int snap = 45 * (rightSnaps - leftSnaps) + 180 * pf.KeyHits(platform::kKeyT);
  a = static_cast<float>(a + double{0.15f} * pf.MouseXSpeed() + 1.8 * (right - left) + snap);
  Recentre();

  const int ahead = pf.KeyDown(platform::kKeyW) | pf.KeyDown(platform::kKeyUp);
  const int back = pf.KeyDown(platform::kKeyS) | pf.KeyDown(platform::kKeyDown);
  const int leftStep = pf.KeyDown(platform::kKeyA);
  const int rightStep = pf.KeyDown(platform::kKeyD);

  if (ahead || back) {
    const int forward = 1 - 2 * back;  // both held: back
    x = static_cast<float>(x + Cos(a) * forward);
    y = static_cast<float>(y + Sin(a) * forward);
    if (m == 0) Stp();
    m = 1;
  }
  if (leftStep || rightStep) {
    const int leftward = 1 - 2 * rightStep;  // both held: right
    x = static_cast<float>(x + Sin(a) * leftward * double{0.6f});
    y = static_cast<float>(y - Cos(a) * leftward * double{0.6f});
    if (m == 0) Stp();
    m = 1;
  }
  if (ahead + back + leftStep + rightStep == 0) {
    if (m != 0) Stp();
    m = 0;
  }

  TFig::Update();

  // Both counts are asked on every tick, with no short cut: asking clears a
  // count, and a press left standing would fire or call on a later tick.
  if (pf.MouseHits(platform::kMouseLeft) + pf.KeyHits(platform::kKeySpace)) Shoot();

  // Asked on every tick, so a press while the call is refused is dropped.
  if (pf.MouseHits(platform::kMouseRight) + pf.KeyHits(platform::kKeyEnter)) {
    if (world->Millisecs() >= t) {
      world->tgt->Play(world->sndLck, 1.0f, 200.0f);
      t = world->Millisecs() + 1000;
    }
  }

  Answer();

  const double toTargetX = static_cast<double>(x) - world->tgt->x;
  const double toTargetY = static_cast<double>(y) - world->tgt->y;
  if (std::sqrt(toTargetX * toTargetX + toTargetY * toTargetY) < 35) EndGame(1);
  return 0;
}

int TPlr::Shoot() {
  if (ammo <= 0) {
    world->pf.PlaySound(world->sndDry);
  } else {
    world->pf.PlaySound(world->sndSht);
    // Every zombie is asked, fallen ones too, with no early exit: one shot
    // fells every zombie in its line.
    for (auto& zombie : world->zmbs) {
      if (!zombie) continue;
      if (GetD(*zombie) < 15.0f && zombie->l == 1) {
        zombie->Play(world->sndDrp, 1.0f, 200.0f);
        zombie->l = 0;
        if (zombie->c) world->pf.StopChannel(zombie->c->c);  // cuts off a breath that still plays
      }
    }
    if (GetD(*world->tgt) < 30) EndGame(1);
  }
  ammo = ammo - 1;
  return 0;
}

void TPlr::Answer() {
  platform::Platform& pf = world->pf;
  // One short message, so a player can take it in at once and ask again.
  if (pf.KeyHits(platform::kKeyH)) {
    pf.Say(
        "Arrows turn and walk, Shift and an arrow turn 45 degrees, T turns about, A and D side-step, "
        "Space fires, Enter calls the target, R shots and lives, F heading, B behind cue, P pause, "
        "minus and equals the game's level, Escape quits");
  }
  if (pf.KeyHits(platform::kKeyR)) pf.Say(SupplyWords(ammo, l).c_str());
  if (pf.KeyHits(platform::kKeyF)) pf.Say(HeadingWords(a, startHeading).c_str());
}

void Recentre() {
  platform::Platform& pf = world->pf;
  pf.MoveCursor(world->width / 2, world->height / 2);
  pf.MouseXSpeed();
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
  const float cosine = static_cast<float>(Cos(a));
  // Exactly abeam counts as ahead.
  if (double{cosine} * dx + Sin(a) * dy < 0) return 9999;
  const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  const int range = RandRange(100, 400);
  if (distance > range) return 9999;
  return static_cast<float>(std::fabs(Sin(a) * dx - Cos(a) * dy));
}

void CreatePlayer() {
  world->plr = std::make_unique<TPlr>();
  TPlr& player = *world->plr;
  player.ammo = 7;
  player.a = static_cast<float>(RandRange(0, 359));
  player.pp.a = player.a;
  player.startHeading = player.a;
  player.pp.x = player.x;
  player.pp.y = player.y;
}
