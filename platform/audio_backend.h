// An audio back end: what the platform forwards the game's sound calls to.
// Every operation is called from the game thread and returns at once. Left as
// they are, the operations are those of "Null": every sound and channel is
// accepted and nothing plays, so a back end states only what it does.
#pragma once

#include "platform/platform.h"

namespace platform {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void PlaySound(const Sound*) {}
  virtual Channel AllocChannel() { return 0; }
  virtual void ChannelPan(Channel, float) {}
  virtual void ChannelVolume(Channel, float) {}
  virtual void ChannelPlay(Channel, const Sound*) {}
  virtual int ChannelPlaying(Channel) { return 0; }
  virtual void StopChannel(Channel) {}
};

}  // namespace platform
