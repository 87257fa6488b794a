#include "platform/audio/dark_copy.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {
namespace {

// A pole at 500 Hz, run forwards and backwards: 12 dB an octave off above
// it. Low enough to darken the footsteps too, whose energy lies mostly below
// 1 kHz; gentle enough that the copy is heard as the same sound, muffled.
constexpr double kCutoffHz = 500;

// One side of the sound, its frames `stride` samples apart, through the pole
// forwards and then backwards: the copy keeps the sound's phase, so a fade
// between the two darkens the sound without the dips that a delayed copy
// would cut into it.
void LowPass(float* x, std::size_t frames, std::size_t stride, double a) {
  double y = 0;
  for (std::size_t i = 0; i < frames; ++i) x[i * stride] = static_cast<float>(y += a * (x[i * stride] - y));
  y = 0;
  for (std::size_t i = frames; i-- > 0;) x[i * stride] = static_cast<float>(y += a * (x[i * stride] - y));
}

}  // namespace

void AddDarkCopy(Sound& snd, int rate) {
  const std::size_t stride = snd.channels == 2 ? 2 : 1;
  std::vector<float> x(snd.samples.begin(), snd.samples.end());
  const double a = 1 - std::exp(-2 * std::numbers::pi * kCutoffHz / rate);
  for (std::size_t side = 0; side < stride; ++side) LowPass(x.data() + side, x.size() / stride, stride, a);
  double dryEnergy = 0, darkEnergy = 0, peak = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double dry = snd.samples[i];
    dryEnergy += dry * dry;
    darkEnergy += double{x[i]} * x[i];
    peak = std::max(peak, double{std::abs(x[i])});
  }
  // As loud as the sound, as far as the 16 bits hold it.
  const double gain = darkEnergy > 0 ? std::min(std::sqrt(dryEnergy / darkEnergy), 32767 / peak) : 0;
  snd.dark.resize(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) snd.dark[i] = static_cast<int16_t>(std::lround(x[i] * gain));
}

}  // namespace platform
