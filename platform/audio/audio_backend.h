// An audio back end: the sounds and channels of the game. Every operation is
// called from the game thread and returns at once. Left as they are, the
// operations are those of "Null": every sound and channel is accepted and
// nothing plays, so a back end states only what it does.
#pragma once

#include "platform/audio/sound.h"

namespace platform {

// A channel of the audio layer. kNoChannel is what allocation gives when every
// channel is taken: it ignores every operation and never plays.
using Channel = int;
inline constexpr Channel kNoChannel = -1;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Once, at full volume, centred; the game keeps no handle.
  virtual void PlaySound(const Sound*) {}

  // A new channel is silent, not playing, volume 1, pan 0. A channel plays
  // from the moment ChannelPlay returns until its last sample is mixed or it
  // is stopped. Stop releases it; a second stop has no effect. A null sound
  // plays nothing, and its channel never reports playing.
  virtual Channel AllocChannel() { return 0; }
  virtual void ChannelPan(Channel, float /*pan: -1 left .. +1 right*/) {}
  virtual void ChannelVolume(Channel, float /*vol: 0 .. 1*/) {}
  // The behind cue: how far the sound lies behind the listener, from 0 (ahead
  // or abeam, and a new channel) to 1 (straight behind). The sound darkens
  // with it, neither moving nor fading; a back end that can't darken it
  // plays it as it is.
  virtual void ChannelBehind(Channel, float /*amount: 0 .. 1*/) {}
  virtual void ChannelPlay(Channel, const Sound*) {}
  virtual int ChannelPlaying(Channel) { return 0; }
  virtual void StopChannel(Channel) {}

  // Every sound holds where it is, fading out rather than clicking, and goes
  // on from there, fading in, once the pause is lifted. Held sounds still
  // play, and sounds started meanwhile begin at the lift.
  virtual void PauseAll(bool /*on*/) {}
  // A gain on every sound at once, from 0 to 1 (a new back end's), ramped
  // like a channel's volume.
  virtual void MasterVolume(float /*vol*/) {}
  // Stops every channel, those of plain plays included, as StopChannel does.
  virtual void StopAll() {}
};

}  // namespace platform
