/*
 * Records each new positional sound in the stage's list, and each upkeep pass re-places those
 * still playing and stops and drops the rest; stage must be set before any call.
 */
#include "sound/tchn.h"

#include "sound/stage.h"

std::shared_ptr<TChn> TChn::New() {
  auto rec = std::make_shared<TChn>();
  rec->c = stage->pf.AllocChannel();
  stage->chns.push_back(rec);
  return rec;
}

int TChn::Adjust() {
  const Placement place = Place(stage->listener, *p, v, e);
  platform::Platform& pf = stage->pf;
  pf.ChannelPan(c, place.pan);
  pf.ChannelVolume(c, place.volume);
  pf.ChannelBehind(c, place.behind);
  return 0;
}

void Upkeep() {
  platform::Platform& pf = stage->pf;
  for (auto it = stage->chns.begin(); it != stage->chns.end();) {
    TChn& rec = **it;
    if (pf.ChannelPlaying(rec.c)) {
      rec.Adjust();
      ++it;
    } else {
      pf.StopChannel(rec.c);
      // erase returns the following record, so none is skipped.
      it = stage->chns.erase(it);
    }
  }
}
