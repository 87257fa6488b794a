// The player's pace: the pause, by P or while the window lacks the focus,
// and the game's own level. While the world holds, the game's clock stands
// and the mixer holds every sound where it is.
#include <algorithm>
#include <cmath>

#include "game/game.h"

namespace {

constexpr int kLowestLevel = 10;  // -30 dB

void Hold(int on) {
  platform::Platform& pf = world->pf;
  Pace& pace = world->pace;
  if (on) {
    pace.heldSince = pf.Millisecs();
  } else {
    pace.heldFor += pf.Millisecs() - pace.heldSince;
  }
  pace.paused = on;
  pf.PauseAll(on != 0);
}

}  // namespace

float LevelGain(int step) { return static_cast<float>(std::pow(10.0, -3.0 * step / 20.0)); }

std::string LevelWords(int step) {
  return step == 0 ? "full level" : "level minus " + std::to_string(3 * step) + " decibels";
}

int AskPace() {
  platform::Platform& pf = world->pf;
  Pace& pace = world->pace;
  // Every press is answered, as B's are, so a player always hears where the
  // game stands.
  if (const int hits = pf.KeyHits(platform::kKeyP)) {
    if (hits % 2 != 0) pace.byKey = 1 - pace.byKey;
    pf.Say(pace.byKey ? "paused, P plays on" : "playing on");
  }
  const int lower = pf.KeyHits(platform::kKeyMinus);
  const int raise = pf.KeyHits(platform::kKeyEquals);
  if (lower + raise != 0) {
    pace.level = std::clamp(pace.level + lower - raise, 0, kLowestLevel);
    pf.MasterVolume(LevelGain(pace.level));
    pf.Say(LevelWords(pace.level).c_str());
  }
  const int paused = pace.byKey || !pf.HasFocus() ? 1 : 0;
  if (paused != pace.paused) Hold(paused);
  return paused;
}

void DropWorldPresses() {
  platform::Platform& pf = world->pf;
  for (int key : {platform::kKeySpace, platform::kKeyEnter, platform::kKeyB, platform::kKeyT}) pf.KeyHits(key);
  for (int key : {platform::kKeyLeft, platform::kKeyRight}) pf.ShiftHits(key);
  for (int button : {platform::kMouseLeft, platform::kMouseRight}) pf.MouseHits(button);
  pf.MouseXSpeed();
  Recentre();
}
