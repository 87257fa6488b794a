/*
 * Builds a game platform on a mixer with no device: the constructor hands a Pulled output to a
 * MixerBackend and spins until the output's owner has opened it and published the mixer. From then
 * on each Advance, which the timer's Wait also calls, moves the millisecond clock on 20 and mixes
 * kMixRate/50 frames, 20 ms, into block_. LoadSound reads the game's sound paths from sfxDir_.
 */
#include "bench/headless_platform.h"

#include <string>
#include <thread>

#include "platform/loader/sound_loader.h"

namespace bench {

HeadlessPlatform::HeadlessPlatform(const char* sfxDir) : sfxDir_(sfxDir) {
  auto out = std::make_unique<Pulled>();
  out_ = out.get();
  backend_ = std::make_unique<platform::MixerBackend>(std::move(out), owner_, nullptr);
  // The output opens on its owner; the passes timed are those of a game
  // that is heard.
  while (out_->mixer.load() == nullptr) std::this_thread::yield();
}

void HeadlessPlatform::Advance() {
  now_ += 20;
  out_->mixer.load()->Mix(block_.data(), block_.size() / 2);
}

platform::Timer* HeadlessPlatform::CreateTimer(int) { return &timer_; }

void HeadlessPlatform::AskEveryPass(int key) {
  asked_ = key;
  if (!speech_) speech_ = std::make_unique<platform::Speech>();
}

const platform::Sound* HeadlessPlatform::LoadSound(const char* path, int) {
  // Only what follows the first slash is kept: "sfx/brt1.ogg" becomes sfxDir_ + "/brt1.ogg"; with
  // no slash, npos + 1 wraps to 0 and the whole path is kept.
  const std::string file = std::string(sfxDir_) + "/" + (std::string(path).substr(std::string(path).find('/') + 1));
  std::unique_ptr<platform::Sound> snd = platform::LoadOgg(file.c_str(), platform::kMixRate, nullptr);
  if (!snd) return nullptr;
  sounds_.push_back(std::move(snd));
  return sounds_.back().get();
}

}  // namespace bench
