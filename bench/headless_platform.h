// A platform with no display and no device, for timing passes of the real
// game: a clock that moves only when told, no input, the real mixer's channels
// (mixed only when told) and the real loader.
#pragma once

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/audio/mixer_backend.h"
#include "platform/platform.h"
#include "platform/speech/speech.h"

namespace bench {

// Thrown where the real platform would end the process.
struct Ended : std::runtime_error {
  Ended() : std::runtime_error("the game ended") {}
};

class HeadlessPlatform final : public platform::Platform {
 public:
  explicit HeadlessPlatform(const char* sfxDir);

  // A tick of game time: the clock moves on 20 ms and the mixer paints them,
  // so sounds end as they would.
  void Advance();

  // The tick timer goes with the clock: a Wait is one Advance.
  platform::Timer* CreateTimer(int hz) override;
  int Millisecs() override { return now_; }
  [[noreturn]] void End(int) override { throw Ended(); }
  // Paths are the game's own, sfx/...; read from the build's sound bank.
  const platform::Sound* LoadSound(const char* path, int flags) override;
  platform::AudioBackend& Backend() override { return *backend_; }

  // key pressed before every pass from now on, its words handed to the
  // players' speech service: the cost of a pass that asks for words.
  void AskEveryPass(int key);
  int KeyHits(int key) override { return asked_ != 0 && key == asked_ ? 1 : 0; }
  void Say(const char* words) override {
    if (speech_) speech_->Say(words);
  }

 private:
  // An output that mixes only when Advance asks.
  struct Pulled final : platform::OutputDevice {
    bool Open(platform::Mixer* m, std::string*) override {
      mixer = m;
      return true;
    }
    std::atomic<platform::Mixer*> mixer{nullptr};  // set on the output's owner
  };
  struct AdvancingTimer final : platform::Timer {
    explicit AdvancingTimer(HeadlessPlatform& pf) : pf(pf) {}
    void Wait() override { pf.Advance(); }
    HeadlessPlatform& pf;
  };
  const char* sfxDir_;
  AdvancingTimer timer_{*this};
  int now_ = 1000;
  std::vector<std::unique_ptr<platform::Sound>> sounds_;
  Pulled* out_;
  platform::OutputOwner owner_;
  std::unique_ptr<platform::MixerBackend> backend_;
  std::vector<float> block_ = std::vector<float>(2 * platform::kMixRate / 50);
  int asked_ = 0;
  std::unique_ptr<platform::Speech> speech_;
};

}  // namespace bench
