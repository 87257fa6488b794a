// The discrete Fourier transform the tests measure sounds with: a sound
// searched for in the game's output, the spectrum of a sound in the bank.
#pragma once

#include <complex>
#include <vector>

namespace test_support {

using Spectrum = std::vector<std::complex<double>>;

// In place, radix 2: a.size() is a power of two. The inverse is scaled by
// 1 / n, so that it undoes the forward one.
void Fft(Spectrum& a, bool inverse = false);

}  // namespace test_support
