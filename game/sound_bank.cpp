#include <string>

#include "game/game.h"

namespace {

const platform::Sound* Load(const std::string& path) { return world->pf.LoadSound(path.c_str(), 0); }

}  // namespace

int InitAudio() {
  platform::Platform& pf = world->pf;
  // The first name that exists is made current, whether it opens or not; the
  // platform leaves "Null" current where it doesn't.
  for (const char* name : {"Mixer Native", "Mixer System", "Mixer", "Null"}) {
    if (pf.BackendExists(name)) {
      pf.SetBackend(name);
      break;
    }
  }

  for (int i = 0; i < 3; ++i) world->sndBrt[i] = Load("sfx/brt" + std::to_string(i + 1) + ".ogg");
  world->sndDrp = Load("sfx/drp.ogg");
  world->sndDry = Load("sfx/dry.ogg");
  world->sndExp = Load("sfx/exp.ogg");
  world->sndLck = Load("sfx/lck.ogg");
  world->sndPch = Load("sfx/pch.ogg");
  world->sndSht = Load("sfx/sht.ogg");
  for (int i = 0; i < 8; ++i) world->sndStp[i] = Load("sfx/stp" + std::to_string(i + 1) + ".ogg");
  world->sndWsh = Load("sfx/wsh.ogg");
  return 0;
}
