// The mixer behind an output device that pulls its frames. The output is
// opened off the game thread, by its owner, from the start: the game plays on
// in silence, as under "Null", until it opens, and where a try fails it is
// tried again about once a second. When the device goes away in the middle
// of a game (headphones unplugged, a sound server restarted) nothing mixes
// any more, so no sound would ever end, every positional sound would stay
// listed and the channels would run out: instead the sounds that were playing
// end at once, and the output is opened afresh the same way. From the moment
// it opens, every sound started is heard.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/audio/mixer.h"
#include "platform/audio/output_owner.h"

namespace platform {

// An audio output that calls Mixer::Mix on a thread of its own. Every call
// comes from the output's owner, and a call may take long.
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  // Starts pulling from mixer; false, with *why set, where nothing opens.
  virtual bool Open(Mixer* mixer, std::string* why) = 0;
  // The opened output has gone away: it pulls no more. Asked about every
  // kWatch while it plays. Left as it is, an output never goes.
  virtual bool Lost() { return false; }
  // Once it returns, Mix is not called any more. Closing twice is harmless.
  virtual void Close() {}
};

// What became of the output, handed up for the platform to tell the player.
enum class OutputNews {
  kSilent,  // it didn't open at the start: a try failed, or none opened within kPatience
  kLost,    // it went away, and a try to open it again failed
  kBack,    // it opened after one of those
};
// Called on the output's owner, or on the game thread for a first try that
// takes longer than kPatience; once for each silent spell, then once for its
// end.
using NewsSink = std::function<void(OutputNews, const std::string& why)>;

class MixerBackend final : public AudioBackend {
 public:
  using Millis = std::chrono::milliseconds;
  // Between the tries to open an output that failed.
  static constexpr Millis kRetry{1000};
  // How long the player waits in silence before being told why.
  static constexpr Millis kPatience{1000};
  // How often the owner asks a playing output whether it went.
  static constexpr Millis kWatch{50};

  // Returns at once; the first try is the owner's.
  MixerBackend(std::unique_ptr<OutputDevice> out, OutputOwner& owner, NewsSink news, Millis retry = kRetry);
  // Hands the output to its owner to close, and returns at once whatever the
  // output does: a try under way ends on its own and then closes what it
  // opened.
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
  // Whether the output plays now; false until it first opens, and from the
  // call that notices a loss until it is open again.
  bool Live();
  std::shared_ptr<Output> out_;
  std::chrono::steady_clock::time_point started_;  // the game thread's: when the first try began
};

}  // namespace platform
