/*
 * Encodes planar float PCM to Ogg Vorbis in memory with libvorbis, and writes 16-bit mono samples
 * as a Vorbis file at kRate. EncodeVorbis drives an Encoder in a fixed order: headers first, then
 * the audio in chunks of up to kChunk frames, then an empty Encode that ends the stream, then a
 * Flush that forces out the last partial page. Pages are appended to the caller's byte vector,
 * which is never cleared.
 */
#include "ogg_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <fstream>

#include "dsp.h"

namespace sfxgen {

namespace {

constexpr float kQuality = 0.5f;  // about 80 kbit/s mono: transparent for these
constexpr std::size_t kChunk = 1024;

// libvorbis's encoder state, released in reverse order of creation.
class Encoder {
 public:
  // info_ and comment_ are always initialised, the rest only when the encoder accepts the
  // settings; ok_ tells the destructor which ones to clear.
  Encoder(int channels, int rate, float quality, int serial) {
    vorbis_info_init(&info_);
    ok_ = vorbis_encode_init_vbr(&info_, channels, rate, quality) == 0;
    vorbis_comment_init(&comment_);
    if (!ok_) return;
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, serial);
  }
  ~Encoder() {
    if (ok_) {
      ogg_stream_clear(&stream_);
      vorbis_block_clear(&block_);
      vorbis_dsp_clear(&dsp_);
    }
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  bool Ok() const { return ok_; }

  void WriteHeaders(OggBytes* out) {
    ogg_packet id, comments, codebooks;
    // Yields the three header packets, which enter the stream in this order before any audio.
    vorbis_analysis_headerout(&dsp_, &comment_, &id, &comments, &codebooks);
    ogg_stream_packetin(&stream_, &id);
    ogg_stream_packetin(&stream_, &comments);
    ogg_stream_packetin(&stream_, &codebooks);
    // The audio starts on a page of its own, as the format asks.
    while (ogg_stream_flush(&stream_, &page_) != 0) WritePage(out);
  }

  // count frames of every channel from at; no frames mark the end of the
  // stream.
  void Encode(const Planar& pcm, std::size_t at, std::size_t count, OggBytes* out) {
    // count frames from at are copied per channel into libvorbis's buffer; every channel must hold
    // at least at + count samples.
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
      for (std::size_t c = 0; c < pcm.size(); ++c) std::copy_n(pcm[c].begin() + at, count, buffer[c]);
    }
    // Zero frames written marks the end of the stream, after which blockout drains what remains.
    vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
    // Each ready block goes through analysis and the bitrate manager; pageout emits only full
    // pages, leaving a partial one for Flush.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        while (ogg_stream_pageout(&stream_, &page_) != 0) WritePage(out);
      }
    }
  }

  void Flush(OggBytes* out) {
    while (ogg_stream_flush(&stream_, &page_) != 0) WritePage(out);
  }

 private:
  // page_ points into stream_'s buffers, so its header and body are copied out at once.
  void WritePage(OggBytes* out) {
    out->insert(out->end(), page_.header, page_.header + page_.header_len);
    out->insert(out->end(), page_.body, page_.body + page_.body_len);
  }

  bool ok_ = false;
  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  ogg_page page_;
};

}  // namespace

// Returns false with a reason only when vorbis_encode_init_vbr refuses; the channel count is
// pcm.size() and the frame count comes from pcm[0].
bool EncodeVorbis(const Planar& pcm, int rate, float quality, int serial, OggBytes* out, std::string* why) {
  const int channels = static_cast<int>(pcm.size());
  Encoder encoder(channels, rate, quality, serial);
  if (!encoder.Ok()) {
    *why = "the Vorbis encoder refuses " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
    return false;
  }
  encoder.WriteHeaders(out);
  const std::size_t frames = pcm.empty() ? 0 : pcm[0].size();
  // 2500 frames go in as 1024, 1024 and 452; the call after the loop ends the stream even when pcm
  // has no frames.
  for (std::size_t at = 0; at < frames; at += kChunk) encoder.Encode(pcm, at, std::min(kChunk, frames - at), out);
  encoder.Encode(pcm, frames, 0, out);
  encoder.Flush(out);
  return true;
}

bool WriteOgg(const std::string& path, const std::vector<int16_t>& samples, int serial, std::string* why) {
  Planar mono(1);
  mono[0].reserve(samples.size());
  // Divides by 32768, so -32768 maps to -1.0 and 32767 to just under 1.
  for (const int16_t s : samples) mono[0].push_back(s / 32768.0f);
  OggBytes bytes;
  if (!EncodeVorbis(mono, kRate, kQuality, serial, &bytes, why)) return false;
  // Opened only after encoding succeeded, so a refused encoding leaves any existing file
  // untouched.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    *why = "cannot open " + path + " for writing";
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, so a failure while the buffered bytes go to disk is reported too.
  if (!out) {
    *why = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace sfxgen
