// Where a positional sound lies for a listener: a pure function of the
// listener and the source, so it can be asked for any pose.
#pragma once

class TPos;

// Who hears the positional sounds. The behind cue travels with the ears: a
// listener without it hears a sound behind as one ahead.
struct Listener {
  const TPos* pose = nullptr;  // followed wherever it moves; the player in a game
  int cue = 0;                 // the behind cue, which B switches on and off
};

// What a channel is set to for one source.
struct Placement {
  float pan = 0;     // -1 left to +1 right; 0 ahead and behind alike
  float volume = 0;  // v at distance 0, falling to exp(-1) * v at distance e
  float behind = 0;  // 0 abeam or ahead to 1 straight behind; 0 without the cue
};

// The source at `source`, with volume scale v and attenuation length e, as
// `listener` hears it now; nothing is remembered between calls.
Placement Place(const Listener& listener, const TPos& source, float v, float e);
