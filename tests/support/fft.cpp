/*
 * Transforms a in place: a bit-reversal reordering, then log2(n) rounds of butterflies whose
 * twiddle turns by -2π/len forward and +2π/len inverse, and a 1/n scale on the inverse.
 */
#include "fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace test_support {

void Fft(Spectrum& a, bool inverse) {
  const std::size_t n = a.size();
  // j holds i with its bits reversed, carried from the top bit down; for n = 8, i = 1 and 3 give j
  // = 4 and 6, and each pair is swapped once, when i < j.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double turn = 2 * std::numbers::pi / static_cast<double>(len) * (inverse ? 1 : -1);
    const std::complex<double> step(std::cos(turn), std::sin(turn));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
  if (inverse) {
    for (auto& x : a) x /= static_cast<double>(n);
  }
}

}  // namespace test_support
