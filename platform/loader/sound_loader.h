// Ogg Vorbis files decoded whole into 16-bit samples at the mixer's rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound.h"

namespace platform {

// Mono stays mono and stereo stereo; a file with more channels keeps its front
// left and front right. The sound comes with its dark copy for the behind cue.
// Null, with *why set, for a missing, unreadable or non-Vorbis file.
std::unique_ptr<Sound> LoadOgg(const char* path, int rate, std::string* why);

// Why no file in folder can be reached, in the system's words ("Permission
// denied"); empty where the folder can be searched. A folder that can't be
// read is one fault, however many of its files are asked for.
std::string FolderFault(const std::string& folder);

// The most memory a sound may take, as decoded and as brought to the mixer's
// rate: an hour and a half of stereo at 48 kHz, far beyond any sound of the
// game's, and within what the resampler takes in one call. A longer file is
// refused, not cut short.
inline constexpr std::size_t kMaxSoundBytes = std::size_t{1} << 30;

// The same, from the bytes of a whole file already in memory.
std::unique_ptr<Sound> DecodeOgg(const std::vector<unsigned char>& data, int rate, std::string* why,
                                 std::size_t max_bytes = kMaxSoundBytes);

// A decoded sample as a 16-bit one: clipped to the range, and NaN, which a
// damaged or hostile file can decode to, as silence.
int16_t SampleFromFloat(float x);

// The checksum of one whole Ogg page, as its header should carry it.
uint32_t OggPageCrc(const unsigned char* page, std::size_t size);

}  // namespace platform
