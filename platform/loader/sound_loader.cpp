// The whole file is read into memory first: the sounds are short, and it lets
// the loader check the Ogg framing itself before the decoder sees it, since
// vorbisfile quietly plays a file cut short up to its last whole page.
#include "platform/loader/sound_loader.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/audio/dark_copy.h"

namespace platform {
namespace {

using Bytes = std::vector<unsigned char>;

// The rates of real audio files; SDL's resampler fails on ratios far beyond
// these, and a file at megahertz rates is no sound of ours.
constexpr long kMinFileRate = 8000, kMaxFileRate = 192000;

// SDL's stream keeps back the last few hundred frames even when flushed, so
// a sound goes in with a quarter second of silence behind it.
constexpr std::size_t PaddingFrames(int from) { return static_cast<std::size_t>(from / 4 + 1024); }

// The system's own words where it refuses, such as "Permission denied" for a
// file, or a folder on its way, that can't be read.
bool ReadFile(const char* path, Bytes* data, std::string* why) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    *why = !ec || ec == std::errc::no_such_file_or_directory ? "no such file" : ec.message();
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *why = "not a regular file";
    return false;
  }
  std::FILE* in = std::fopen(path, "rb");
  if (in == nullptr) {
    *why = std::strerror(errno);
    return false;
  }
  unsigned char block[1 << 16];
  std::size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, in)) > 0) data->insert(data->end(), block, block + n);
  const bool failed = std::ferror(in) != 0;
  const int err = errno;
  std::fclose(in);
  if (failed) {
    *why = std::string("can't be read: ") + std::strerror(err);
    return false;
  }
  return true;
}

}  // namespace

uint32_t OggPageCrc(const unsigned char* page, std::size_t size) {
  uint32_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // The checksum field itself counts as zeros.
    const unsigned char byte = i >= 22 && i < 26 ? 0 : page[i];
    crc ^= uint32_t{byte} << 24;
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
  }
  return crc;
}

namespace {

uint32_t StoredCrc(const unsigned char* page) {
  return uint32_t{page[22]} | uint32_t{page[23]} << 8 | uint32_t{page[24]} << 16 | uint32_t{page[25]} << 24;
}

// Walks the Ogg pages from the first byte to the last: the file must be a run
// of whole, intact pages, the last of which ends its stream. libogg would
// skip a damaged page by itself, and vorbisfile's search for the links
// around such a gap leaks.
bool CheckFraming(const Bytes& d, std::string* why) {
  constexpr std::size_t kHeader = 27;  // up to and including the segment count
  constexpr unsigned char kEndOfStream = 0x04;
  std::size_t at = 0;
  unsigned char lastFlags = 0;
  while (at < d.size()) {
    if (d.size() - at < kHeader || std::memcmp(&d[at], "OggS", 4) != 0) {
      *why = at == 0 ? "not an Ogg file" : "truncated or corrupt Ogg framing";
      return false;
    }
    const std::size_t segments = d[at + 26];
    if (d.size() - at < kHeader + segments) {
      *why = "truncated";
      return false;
    }
    std::size_t body = 0;
    for (std::size_t i = 0; i < segments; ++i) body += d[at + kHeader + i];
    const std::size_t page = kHeader + segments + body;
    if (d.size() - at < page) {
      *why = "truncated";
      return false;
    }
    if (OggPageCrc(&d[at], page) != StoredCrc(&d[at])) {
      *why = "corrupt Ogg page";
      return false;
    }
    lastFlags = d[at + 5];
    at += page;
  }
  if (!(lastFlags & kEndOfStream)) {
    *why = "truncated";
    return false;
  }
  return true;
}

// vorbisfile reads the bytes in memory through these.
struct Cursor {
  const Bytes* data;
  std::size_t pos;
};

// A short count with errno set is a read error to vorbisfile; memory never
// fails, so a stale errno from earlier must not be taken for one.
std::size_t ReadCb(void* ptr, std::size_t size, std::size_t nmemb, void* src) {
  Cursor& c = *static_cast<Cursor*>(src);
  errno = 0;
  if (size == 0) return 0;
  const std::size_t n = std::min(nmemb, (c.data->size() - c.pos) / size);
  std::memcpy(ptr, c.data->data() + c.pos, n * size);
  c.pos += n * size;
  return n;
}

const char* OpenError(int code) {
  switch (code) {
    case OV_ENOTVORBIS:
      return "not Ogg Vorbis";
    case OV_EVERSION:
      return "unsupported Vorbis version";
    case OV_EBADHEADER:
      return "bad Vorbis header";
    case OV_EREAD:
      return "read error";
    default:
      return "can't be decoded";
  }
}

// The channels kept: front left and front right, in Vorbis channel order.
void Kept(int channels, int* left, int* right) {
  *left = 0;
  if (channels == 1)
    *right = 0;
  else if (channels == 3 || (channels >= 5 && channels <= 8))
    *right = 2;
  else
    *right = 1;
}

// Decodes the whole stream into 16-bit samples, one or two a frame, up to
// maxFrames. channels and rate are the first link's: a stream read straight
// through holds only the current link's headers.
bool Decode(OggVorbis_File* vf, int channels, long rate, std::size_t maxFrames, std::vector<int16_t>* out,
            std::string* why) {
  const int outChannels = channels == 1 ? 1 : 2;
  for (;;) {
    float** pcm = nullptr;
    int link = 0;
    const long n = ov_read_float(vf, &pcm, 4096, &link);
    if (n == 0) return true;
    // Read straight through, the step from one link to the next is reported
    // as a hole; the pages are whole and intact, so decoding goes on.
    if (n == OV_HOLE) continue;
    if (n < 0) {
      *why = "can't be decoded";
      return false;
    }
    // A chained file whose links differ would need a layout per link.
    const vorbis_info* vi = ov_info(vf, -1);
    if (!vi || vi->channels != channels || vi->rate != rate) {
      *why = "its chained links differ in channels or rate";
      return false;
    }
    if (out->size() / static_cast<std::size_t>(outChannels) + static_cast<std::size_t>(n) > maxFrames) {
      *why = "too long: it would take more than " + std::to_string(maxFrames) + " frames in memory";
      return false;
    }
    int left = 0, right = 0;
    Kept(vi->channels, &left, &right);
    for (long i = 0; i < n; ++i) {
      out->push_back(SampleFromFloat(pcm[left][i]));
      if (outChannels == 2) out->push_back(SampleFromFloat(pcm[right][i]));
    }
  }
}

bool Resample(int channels, int from, int to, std::vector<int16_t>* samples, std::string* why) {
  SDL_AudioStream* stream = SDL_NewAudioStream(AUDIO_S16SYS, channels, from, AUDIO_S16SYS, channels, to);
  if (!stream) {
    *why = SDL_GetError();
    return false;
  }
  // The output is cut back to the sound's own length, which the resampler
  // keeps in time.
  const std::size_t frames = samples->size() / static_cast<std::size_t>(channels);
  const auto wanted = static_cast<std::size_t>(std::llround(static_cast<double>(frames) * to / from));
  samples->resize(samples->size() + static_cast<std::size_t>(channels) * PaddingFrames(from), 0);
  // The sound and its padding fit an int: the decoder refuses longer ones.
  static_assert(kMaxSoundBytes + 2 * PaddingFrames(kMaxFileRate) * sizeof(int16_t) < INT_MAX);
  const int bytes = static_cast<int>(samples->size() * sizeof(int16_t));
  bool ok = SDL_AudioStreamPut(stream, samples->data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0;
  std::vector<int16_t> converted;
  while (ok) {
    const int available = SDL_AudioStreamAvailable(stream);
    if (available <= 0) break;
    const std::size_t at = converted.size();
    converted.resize(at + static_cast<std::size_t>(available) / sizeof(int16_t));
    const int got = SDL_AudioStreamGet(stream, converted.data() + at, available);
    ok = got >= 0;
    converted.resize(at + static_cast<std::size_t>(std::max(got, 0)) / sizeof(int16_t));
    if (got == 0) break;
  }
  if (ok) {
    converted.resize(std::min(converted.size(), wanted * static_cast<std::size_t>(channels)));
    *samples = std::move(converted);
  }
  if (!ok) *why = SDL_GetError();
  SDL_FreeAudioStream(stream);
  return ok;
}

// The frames of the source that fit max_bytes both as decoded and as
// resampled from `from` to `to`.
std::size_t MaxSourceFrames(std::size_t max_bytes, int channels, int from, int to) {
  const std::size_t frames = max_bytes / (static_cast<std::size_t>(channels) * sizeof(int16_t));
  if (from >= to) return frames;
  return static_cast<std::size_t>(static_cast<double>(frames) * from / to);
}

}  // namespace

int16_t SampleFromFloat(float x) {
  if (std::isnan(x)) return 0;
  const float scaled = std::nearbyint(x * 32768.0f);
  return static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
}

std::unique_ptr<Sound> LoadOgg(const char* path, int rate, std::string* why) {
  std::string reason;
  if (!why) why = &reason;
  Bytes data;
  if (!ReadFile(path, &data, why)) return nullptr;
  std::unique_ptr<Sound> snd = DecodeOgg(data, rate, why);
  if (snd) AddDarkCopy(*snd, rate);
  return snd;
}

std::string FolderFault(const std::string& folder) {
  // Its own entry "." is reached only through a folder that can be searched.
  std::error_code ec;
  const auto status = std::filesystem::status(std::filesystem::path(folder) / ".", ec);
  if (std::filesystem::exists(status)) return "";
  return !ec || ec == std::errc::no_such_file_or_directory ? "no such folder" : ec.message();
}

std::unique_ptr<Sound> DecodeOgg(const std::vector<unsigned char>& data, int rate, std::string* why,
                                 std::size_t max_bytes) {
  std::string reason;
  if (!why) why = &reason;
  if (data.empty()) {
    *why = "empty file";
    return nullptr;
  }
  if (!CheckFraming(data, why)) return nullptr;

  Cursor cursor{&data, 0};
  // Read straight through, without seeking: the framing is checked already,
  // and vorbisfile's search for the links of a seekable file leaks where a
  // link's pages are out of order.
  const ov_callbacks callbacks{ReadCb, nullptr, nullptr, nullptr};
  OggVorbis_File vf;
  const int opened = ov_open_callbacks(&cursor, &vf, nullptr, 0, callbacks);
  if (opened < 0) {
    *why = OpenError(opened);
    return nullptr;
  }
  struct Clear {
    OggVorbis_File* vf;
    ~Clear() { ov_clear(vf); }
  } clear{&vf};

  const vorbis_info* first = ov_info(&vf, 0);
  if (!first || first->channels < 1) {
    *why = "can't be decoded";
    return nullptr;
  }
  if (first->rate < kMinFileRate || first->rate > kMaxFileRate) {
    *why = "unsupported sample rate " + std::to_string(first->rate) + " Hz";
    return nullptr;
  }
  const int channels = first->channels;
  const int from = static_cast<int>(first->rate);
  auto snd = std::make_unique<Sound>();
  snd->channels = channels == 1 ? 1 : 2;
  const std::size_t maxFrames = MaxSourceFrames(std::min(max_bytes, kMaxSoundBytes), snd->channels, from, rate);
  if (!Decode(&vf, channels, from, maxFrames, &snd->samples, why)) return nullptr;
  if (from != rate && !snd->samples.empty() && !Resample(snd->channels, from, rate, &snd->samples, why)) {
    return nullptr;
  }
  return snd;
}

}  // namespace platform
