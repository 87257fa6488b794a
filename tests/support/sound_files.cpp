/*
 * Makes the test sound files: Vorbis through the sound bank's encoder at quality 0.6, its refusal
 * turned into an exception, and an Ogg stream of one Opus header, one tags packet and one short
 * audio packet, flushed page by page into memory. Tone and WriteBytes give a sine and put bytes on
 * disk.
 */
#include "sound_files.h"

#include <ogg/ogg.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

#include "ogg_writer.h"

namespace platform::test {
namespace {

void Append(Bytes* out, const ogg_page& page) {
  out->insert(out->end(), page.header, page.header + page.header_len);
  out->insert(out->end(), page.body, page.body + page.body_len);
}

}  // namespace

Bytes EncodeVorbis(const Planar& pcm, int rate, int serial) {
  Bytes out;
  std::string why;
  // sfxgen::EncodeVorbis appends to out and fills why on failure; here that reason becomes a
  // runtime_error.
  if (!sfxgen::EncodeVorbis(pcm, rate, 0.6f, serial, &out, &why)) throw std::runtime_error(why);
  return out;
}

Bytes OggOpusHeaders() {
  ogg_stream_state os;
  ogg_stream_init(&os, 7);
  // OpusHead: version 1, one channel, no pre-skip, 48000 Hz, no gain, mapping 0.
  unsigned char head[19] = {'O', 'p', 'u', 's', 'H', 'e', 'a', 'd', 1, 1, 0, 0, 0x80, 0xbb, 0, 0, 0, 0, 0};
  unsigned char tags[16] = {'O', 'p', 'u', 's', 'T', 'a', 'g', 's', 0, 0, 0, 0, 0, 0, 0, 0};
  unsigned char audio[3] = {0xf8, 0xff, 0xfe};
  ogg_packet p{};
  p.packet = head;
  p.bytes = sizeof head;
  p.b_o_s = 1;
  ogg_stream_packetin(&os, &p);
  p = {};
  p.packet = tags;
  p.bytes = sizeof tags;
  p.packetno = 1;
  ogg_stream_packetin(&os, &p);
  p = {};
  p.packet = audio;
  p.bytes = sizeof audio;
  p.packetno = 2;
  // The last packet ends the stream and carries its granule position.
  p.granulepos = 960;
  p.e_o_s = 1;
  ogg_stream_packetin(&os, &p);

  Bytes out;
  ogg_page page;
  while (ogg_stream_flush(&os, &page)) Append(&out, page);
  ogg_stream_clear(&os);
  return out;
}

std::vector<float> Tone(double freq, double amp, int rate, std::size_t frames) {
  std::vector<float> s(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    s[i] = static_cast<float>(amp * std::sin(2 * std::acos(-1.0) * freq * static_cast<double>(i) / rate));
  }
  return s;
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace platform::test
