/*
 * Turns decoded 16-bit samples into the figures the tests compare: PowerSpectrum sums
 * Hann-windowed FFT frames, SpectralEnvelope groups its bins into log-spaced bands, and
 * SpectralCentroid weights the bins by frequency. ActiveLevelDb works on the samples themselves in
 * 10 ms frames.
 */
#include "band_energy.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fft.h"

namespace sfx_test {

namespace {

// At 48000 Hz each bin is 48000 / 4096 Hz, about 11.7 Hz, wide.
constexpr std::size_t kFrame = 4096;
constexpr double kLowHz = 60;
constexpr double kHighHz = 18000;
constexpr double kFloorDb = -60;

// Energy per frequency bin, bin k at k * rate / kFrame Hz, summed over
// half-overlapping Hann windowed frames; the last one padded with silence, so
// even a click shorter than a frame is measured.
std::vector<double> PowerSpectrum(const std::vector<int16_t>& samples) {
  std::vector<double> power(kFrame / 2, 0.0);
  // Frames hop by half a frame, 2048 samples; a 1000-sample click gets only the frame at 0, with
  // the rest of that frame left as zeros.
  for (std::size_t start = 0; start < samples.size(); start += kFrame / 2) {
    test_support::Spectrum x(kFrame);
    for (std::size_t i = 0; i < kFrame && start + i < samples.size(); ++i) {
      const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / kFrame);
      x[i] = hann * samples[start + i] / 32768.0;
    }
    test_support::Fft(x);
    for (std::size_t k = 0; k < kFrame / 2; ++k) power[k] += std::norm(x[k]);
  }
  return power;
}

}  // namespace

Envelope SpectralEnvelope(const std::vector<int16_t>& samples, int rate) {
  const std::vector<double> power = PowerSpectrum(samples);
  Envelope bands{};
  for (std::size_t k = 1; k < kFrame / 2; ++k) {
    const double hz = static_cast<double>(k) * rate / kFrame;
    // At 48000 Hz, bin 5 (58.6 Hz) falls below the range, and bin 6 (70.3 Hz) is the first one
    // counted.
    if (hz < kLowHz || hz >= kHighHz) continue;
    // The log position is scaled to 0..23. For 1000 Hz, 24 * ln(16.7) / ln(300) is 11.8, so band
    // 11. The upper bound is exclusive, so the index stays below kBands.
    const int band = static_cast<int>(kBands * std::log(hz / kLowHz) / std::log(kHighHz / kLowHz));
    bands[band] += power[k];
  }
  double total = 0;
  for (double e : bands) total += e;
  for (double& e : bands) e = std::max(kFloorDb, 10 * std::log10(e / total));
  return bands;
}

double Distance(const Envelope& a, const Envelope& b) {
  double sum = 0;
  for (int i = 0; i < kBands; ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(sum / kBands);
}

double SpectralCentroid(const std::vector<int16_t>& samples, int rate) {
  const std::vector<double> power = PowerSpectrum(samples);
  double weighted = 0, total = 0;
  for (std::size_t k = 1; k < power.size(); ++k) {
    weighted += power[k] * static_cast<double>(k) * rate / kFrame;
    total += power[k];
  }
  return total > 0 ? weighted / total : 0;
}

double ActiveLevelDb(const std::vector<int16_t>& samples, int rate) {
  // Frames are 480 samples at 48000 Hz; the last one may be shorter and is averaged over its own
  // length.
  const std::size_t frame = static_cast<std::size_t>(rate / 100);
  std::vector<double> energies;
  for (std::size_t start = 0; start < samples.size(); start += frame) {
    const std::size_t end = std::min(start + frame, samples.size());
    double sum = 0;
    for (std::size_t i = start; i < end; ++i) {
      const double s = samples[i] / 32768.0;
      sum += s * s;
    }
    energies.push_back(sum / static_cast<double>(end - start));
  }
  const double loudest = *std::max_element(energies.begin(), energies.end());
  double sum = 0;
  int count = 0;
  for (double e : energies) {
    // A hundredth of the loudest energy is 20 dB down, so silent gaps between hits don't pull the
    // level down.
    if (e >= loudest / 100) {
      sum += e;
      ++count;
    }
  }
  return 10 * std::log10(sum / count);
}

}  // namespace sfx_test
