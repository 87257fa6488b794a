// The mixer behind an output device that pulls its frames, and what happens
// when the device goes away in the middle of a game (headphones unplugged, a
// sound server restarted): nothing mixes any more, so no sound would ever end,
// every positional sound would stay listed and the channels would run out.
// Instead the sounds that were playing end at once, and the default output is
// opened afresh, about once a second, until it opens. In between the game
// plays on in silence, as under "Null", and from then on every sound started
// is heard again.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer.h"

namespace platform {

// An audio output that calls Mixer::Mix on a thread of its own.
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Starts pulling from mixer; false, with *why set, where nothing opens.
  // After a loss it is called from a thread of its own, and may take long.
  virtual bool Open(Mixer* mixer, std::string* why) = 0;
  // The opened output has gone away: it pulls no more. Left as it is, an
  // output never goes.
  virtual bool Lost() { return false; }
  // Once it returns, Mix is not called any more. Closing twice is harmless.
  virtual void Close() {}
};

class MixerBackend final : public AudioBackend {
 public:
  using Millis = std::chrono::milliseconds;
  // Between the tries to open a lost output again.
  static constexpr Millis kRetry{1000};

  // Null, with *why set, where the output doesn't open.
  static std::unique_ptr<MixerBackend> Open(std::unique_ptr<OutputDevice> out, std::string* why, Millis retry = kRetry);

  // Returns at once whatever the output does: a try under way is left to
  // end on its own and then closes what it opened.
  ~MixerBackend() override;

  void PlaySound(const Sound* snd) override;
  Channel AllocChannel() override;
  void ChannelPan(Channel c, float pan) override;
  void ChannelVolume(Channel c, float vol) override;
  void ChannelBehind(Channel c, float amount) override;
  void ChannelPlay(Channel c, const Sound* snd) override;
  int ChannelPlaying(Channel c) override;
  void StopChannel(Channel c) override;
  void PauseAll(bool on) override;
  void MasterVolume(float vol) override;
  void StopAll() override;

 private:
  struct Output;
  explicit MixerBackend(std::unique_ptr<Output> out);
  // Whether the output plays now; false from the tick its loss is noticed
  // until it is open again.
  bool Live();
  std::unique_ptr<Output> out_;
};

}  // namespace platform
