// What the positional sounds play on, handed to them once at start-up: the
// platform they play through, the records that keep them, and the listener
// they are placed for.
#pragma once

#include "platform/platform.h"
#include "sound/placement.h"
#include "sound/tchn.h"

struct Stage {
  explicit Stage(platform::Platform& platform) : pf(platform) {}

  platform::Platform& pf;
  Chns chns;
  Listener listener;
};

// The stage of the game being played; set at start-up.
extern Stage* stage;
