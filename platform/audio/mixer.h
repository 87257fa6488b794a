// The stereo mixer: channels in a flat array, painted into a float buffer that
// the caller owns.
//
// Two threads meet here and neither ever waits on the other: the game thread
// allocates, places, starts and stops channels; the audio thread calls Mix.
// They share only atomics, no lock.
#pragma once

#include <cstddef>

#include "platform/audio/audio_backend.h"
#include "platform/audio/sound.h"

namespace platform {

inline constexpr int kMixRate = 48000;     // frames per second
inline constexpr int kBlockFrames = 256;   // frames per mixing block
inline constexpr int kMaxChannels = 4095;  // allocated at once

class Mixer {
 public:
  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // Game thread. The semantics are those of AudioBackend's channel
  // operations; a new pan is taken up from the next block, and a change of
  // volume or of the behind cue's amount is ramped linearly across the next
  // block.
  // kNoChannel when all kMaxChannels are taken. A channel names one
  // allocation: once stopped it answers to nothing, whatever is given its
  // place later, so a stale stop or start can't reach a newer sound.
  Channel Alloc();
  void SetPan(Channel c, float pan);
  void SetVolume(Channel c, float vol);
  void SetBehind(Channel c, float amount);
  void Start(Channel c, const Sound* snd);
  int Playing(Channel c);
  void Stop(Channel c);
  void PlayPlain(const Sound* snd);  // on a channel the mixer takes and frees itself
  // As AudioBackend's: the pause fades the whole mix out across the next
  // block and then holds every voice where it is, and the lift fades it in
  // again from there; the master volume is ramped across the next block.
  void SetPaused(bool on);
  void SetMaster(float vol);
  void StopAll();
  // Only while no thread mixes and none starts a sound (the output went
  // away), from any thread: every sound ends where it stands, as if its last
  // sample had been mixed. Channels stay allocated.
  void EndAll();

  // Audio thread: overwrites out with frames stereo frames, interleaved L R.
  void Mix(float* out, std::size_t frames);

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace platform
