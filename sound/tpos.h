// A point on the plane with a heading: the target point, and the base of
// every figure. Every positional sound has one as its source.
#pragma once

#include <memory>

#include "platform/platform.h"

class TChn;

class TPos {
 public:
  // New: what every class here calls its constructor, the one that sets its
  // fields' defaults; any further set-up is its creator's. A point's: at the
  // origin, heading 0.
  TPos() = default;
  virtual ~TPos() = default;

  // Starts `sound` with this point as its source, volume scale v and
  // attenuation length e; placed relative to the listener at once and on every
  // tick while it plays. A sound that failed to load plays nothing, and its
  // record is dropped at the next upkeep.
  virtual std::shared_ptr<TChn> Play(const platform::Sound* sound, float v, float e);

  float x = 0;
  float y = 0;
  float a = 0;  // degrees; forward (cos a, sin a), never wrapped into 0..360
};
