// Sounds of constant value and a mixer painted one block at a time, so that
// every output sample is the channel's gain times a known level.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "platform/audio/mixer.h"

namespace platform::test {

inline constexpr int16_t kHalf = 16384;  // 0.5 after scaling by 1/32768
inline constexpr float kLevel = 0.5f;

inline Sound ConstantMono(std::size_t frames, int16_t value = kHalf) {
  Sound s;
  s.channels = 1;
  s.samples.assign(frames, value);
  return s;
}

inline Sound ConstantStereo(std::size_t frames, int16_t left, int16_t right) {
  Sound s;
  s.channels = 2;
  for (std::size_t i = 0; i < frames; ++i) {
    s.samples.push_back(left);
    s.samples.push_back(right);
  }
  return s;
}

// One block of output, interleaved L R.
struct Block {
  std::vector<float> s;
  float L(std::size_t i) const { return s[2 * i]; }
  float R(std::size_t i) const { return s[2 * i + 1]; }
  bool Silent() const {
    for (float x : s) {
      if (x != 0.0f) return false;
    }
    return true;
  }
};

// The audio thread of a stress test: mixes block after block, as a device
// would, until it is ended; the game thread's side is the test's.
class AudioThread {
 public:
  explicit AudioThread(Mixer& mixer)
      : thread_([this, &mixer] {
          std::vector<float> out(2 * kBlockFrames);
          while (!done_.load(std::memory_order_relaxed)) {
            mixer.Mix(out.data(), kBlockFrames);
            blocks_.fetch_add(1, std::memory_order_relaxed);
          }
        }) {}
  ~AudioThread() { End(); }

  // Lets the audio thread through a block, so that the two threads overlap
  // all along however the machine schedules them.
  void AwaitBlock() const {
    const long seen = blocks_.load(std::memory_order_relaxed);
    while (blocks_.load(std::memory_order_relaxed) == seen) std::this_thread::yield();
  }

  // From here the mixer is the caller's alone.
  void End() {
    done_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::atomic<bool> done_{false};
  std::atomic<long> blocks_{0};
  std::thread thread_;
};

class MixerTest : public ::testing::Test {
 protected:
  Block Next(std::size_t frames = kBlockFrames) {
    // Garbage first: Mix must overwrite, not add to, what it is given.
    Block b{std::vector<float>(2 * frames, 123.0f)};
    mixer.Mix(b.s.data(), frames);
    return b;
  }

  Mixer mixer;
  Sound longSound = ConstantMono(100 * kBlockFrames);
};

}  // namespace platform::test
