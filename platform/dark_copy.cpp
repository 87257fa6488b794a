#include "platform/dark_copy.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform {
namespace {

// Low enough to darken the footsteps too, whose energy lies mostly below
// 1 kHz, and steep enough that the copy is heard as the same sound muffled.
constexpr double kCutoffHz = 500;
constexpr int kPoles = 1;

// One side of the sound through the poles forwards and
// then backwards: the copy keeps the sound's phase, so a fade between the two
// darkens the sound without the dips that a delayed copy would cut into it.
void LowPass(std::vector<double>& x, int rate) {
  const double a = 1 - std::exp(-2 * std::numbers::pi * kCutoffHz / rate);
  for (int pole = 0; pole < kPoles; ++pole) {
    double y = 0;
    for (double& s : x) s = y += a * (s - y);
    y = 0;
    for (auto s = x.rbegin(); s != x.rend(); ++s) *s = y += a * (*s - y);
  }
}

}  // namespace

void AddDarkCopy(Sound& snd, int rate) {
  const std::size_t stride = snd.channels == 2 ? 2 : 1;
  const std::size_t frames = snd.samples.size() / stride;
  std::vector<std::vector<double>> sides(stride, std::vector<double>(frames));
  double dryEnergy = 0, darkEnergy = 0, peak = 0;
  for (std::size_t side = 0; side < stride; ++side) {
    std::vector<double>& x = sides[side];
    for (std::size_t i = 0; i < frames; ++i) {
      x[i] = snd.samples[stride * i + side];
      dryEnergy += x[i] * x[i];
    }
    LowPass(x, rate);
    for (double s : x) {
      darkEnergy += s * s;
      peak = std::max(peak, std::abs(s));
    }
  }
  // As loud as the sound, as far as the 16 bits hold it.
  const double gain = darkEnergy > 0 ? std::min(std::sqrt(dryEnergy / darkEnergy), 32767 / peak) : 0;
  snd.dark.assign(snd.samples.size(), 0);
  for (std::size_t side = 0; side < stride; ++side) {
    for (std::size_t i = 0; i < frames; ++i) {
      snd.dark[stride * i + side] = static_cast<int16_t>(std::lround(sides[side][i] * gain));
    }
  }
}

}  // namespace platform
