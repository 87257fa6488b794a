// Spoken words for the listening tour, from espeak-ng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tour {

// text spoken by the espeak-ng program at espeak, as mono samples at rate.
// False, with *why set, where espeak-ng doesn't run or its output isn't a
// 16-bit mono WAV stream.
bool Speak(const std::string& espeak, const std::string& text, int rate, std::vector<int16_t>* samples,
           std::string* why);

// Samples at rate from, at rate to: band-limited interpolation, so that
// speech made at 22050 Hz doesn't gain a metallic edge at 48000 Hz.
std::vector<int16_t> Resampled(const std::vector<int16_t>& in, int from, int to);

}  // namespace tour
