// A sound decoded whole into memory at load time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Sound {
  int channels = 1;              // 1 (mono) or 2 (stereo)
  std::vector<int16_t> samples;  // interleaved, at the mixer's rate
  // The same frames darkened, for the behind cue (platform/audio/dark_copy.h);
  // empty where the sound has none, and then it plays without the cue.
  std::vector<int16_t> dark;
  std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

}  // namespace platform
