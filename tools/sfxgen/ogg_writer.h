// Ogg Vorbis streams: the sound bank's and the tour's files, and the files
// that tests make at test time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sfxgen {

using OggBytes = std::vector<unsigned char>;
using Planar = std::vector<std::vector<float>>;  // one vector of samples in [-1, 1] per channel

// Encodes pcm at rate in quality (VBR) mode under the stream serial number
// serial, so the same samples give the same bytes. False, with *why set,
// where the encoder refuses the channels or the rate.
bool EncodeVorbis(const Planar& pcm, int rate, float quality, int serial, OggBytes* out, std::string* why);

// Mono at the game's mixing rate, written to path. False, with *why set, on
// any failure.
bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int serial, std::string* why);

}  // namespace sfxgen
