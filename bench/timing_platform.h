// The SDL platform with timing around it: the platform that players run, with
// the timed calls logged on the way. Given a peer, the game's sounds go to
// that library instead of our mixer. The log is written to
// EARSHOT_TIMING_FILE when the game ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bench/peer_audio.h"
#include "platform/sdl/sdl_platform.h"

namespace bench {

class TimingPlatform final : public platform::SdlPlatform {
 public:
  using PeerOpener = std::function<std::unique_ptr<PeerAudio>(std::string* why)>;
  // openPeer null: the SDL platform's own back ends, as players have them.
  explicit TimingPlatform(PeerOpener openPeer);

  void OpenDisplay(int w, int h, int bpp, int hz, int flags) override;
  // The loop asks for Escape at the head of every pass.
  int KeyHits(int key) override;
  platform::Timer* CreateTimer(int hz) override;
  [[noreturn]] void End(int status) override;
  void SetBackend(const char* name) override;
  const platform::Sound* LoadSound(const char* path, int flags) override;
  platform::AudioBackend& Backend() override { return plays_; }

 private:
  // The back end in use, with the time of every plain play logged.
  class LoggedPlays final : public platform::AudioBackend {
   public:
    explicit LoggedPlays(TimingPlatform& pf) : pf_(pf) {}
    void PlaySound(const platform::Sound* snd) override;
    platform::Channel AllocChannel() override { return To().AllocChannel(); }
    void ChannelPan(platform::Channel c, float pan) override { To().ChannelPan(c, pan); }
    void ChannelVolume(platform::Channel c, float vol) override { To().ChannelVolume(c, vol); }
    void ChannelBehind(platform::Channel c, float amount) override { To().ChannelBehind(c, amount); }
    void ChannelPlay(platform::Channel c, const platform::Sound* snd) override { To().ChannelPlay(c, snd); }
    int ChannelPlaying(platform::Channel c) override { return To().ChannelPlaying(c); }
    void StopChannel(platform::Channel c) override { To().StopChannel(c); }

   private:
    platform::AudioBackend& To() { return pf_.peer_ ? *pf_.peer_ : pf_.SdlPlatform::Backend(); }
    TimingPlatform& pf_;
  };

  PeerOpener openPeer_;
  std::unique_ptr<PeerAudio> peer_;
  LoggedPlays plays_{*this};
};

}  // namespace bench
