/*
 * Runs espeak-ng as a child process, collects the WAV it writes to stdout, and turns that into
 * mono samples at the rate asked for. Speak chains the three steps: Output captures the bytes,
 * ParseWav walks the RIFF chunks to the 16-bit PCM data, and Resampled converts the data to the
 * target rate.
 */
#include "speech.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tour {
namespace {

// What the program printed on stdout, run with argv and no shell between, so
// that the apostrophes of "a zombie's breath" need no quoting.
bool Output(const std::vector<std::string>& argv, std::string* out, std::string* why) {
  int fds[2];
  if (pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  const pid_t pid = fork();
  if (pid < 0) {
    *why = "cannot fork";
    return false;
  }
  if (pid == 0) {
    // The child points its stdout at the pipe's write end and closes both originals, so the
    // parent's read sees end of file once the child exits.
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    // If exec fails, the child exits with 127, and the parent then reports the program as failed.
    _exit(127);
  }
  // The parent must close its own write end, or read would never return 0.
  close(fds[1]);
  char buf[65536];
  // Reads run until end of file; an interrupted read is retried, and any other error stops the
  // loop.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
    if (n > 0)
      out->append(buf, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  }
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    *why = argv[0] + " failed";
    return false;
  }
  return true;
}

uint32_t Le(const std::string& s, std::size_t at, int bytes) {
  uint32_t v = 0;
  // The value is little-endian, so the highest byte is shifted in first: the bytes 0x22 0x56 give
  // 0x5622.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

// espeak-ng streams its WAV: the sizes in the headers are placeholders, so
// the data runs to the end of the output.
bool ParseWav(const std::string& wav, int* rate, std::vector<int16_t>* samples, std::string* why) {
  if (wav.size() < 12 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0) {
    *why = "espeak-ng wrote no WAV";
    return false;
  }
  bool format_ok = false;
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    const std::string id = wav.substr(at, 4);
    const std::size_t size = Le(wav, at + 4, 4);
    const std::size_t body = at + 8;
    if (id == "fmt " && body + 16 <= wav.size()) {
      // Accepts only format code 1, one channel and 16 bits per sample.
      format_ok = Le(wav, body, 2) == 1 && Le(wav, body + 2, 2) == 1 && Le(wav, body + 14, 2) == 16;
      *rate = static_cast<int>(Le(wav, body + 4, 4));
    } else if (id == "data") {
      if (!format_ok) break;
      // The stated size is capped to the bytes actually present, then rounded down to even: 1001
      // bytes left give 500 samples.
      const std::size_t bytes = std::min(size, wav.size() - body) & ~std::size_t{1};
      samples->resize(bytes / 2);
      for (std::size_t i = 0; i < samples->size(); ++i) (*samples)[i] = static_cast<int16_t>(Le(wav, body + 2 * i, 2));
      return true;
    }
    // Chunk bodies are padded to an even length.
    at = body + size + (size & 1);
  }
  *why = "espeak-ng wrote no 16-bit mono PCM";
  return false;
}

}  // namespace

bool Speak(const std::string& espeak, const std::string& text, int rate, std::vector<int16_t>* samples,
           std::string* why) {
  std::string wav;
  // A little slower than espeak-ng's 175 words a minute: the names are heard once.
  if (!Output({espeak, "-v", "en-us", "-s", "150", "--stdout", text}, &wav, why)) return false;
  int spoken_rate = 0;
  std::vector<int16_t> spoken;
  if (!ParseWav(wav, &spoken_rate, &spoken, why)) return false;
  *samples = Resampled(spoken, spoken_rate, rate);
  return true;
}

std::vector<int16_t> Resampled(const std::vector<int16_t>& in, int from, int to) {
  if (from == to || in.empty()) return in;
  constexpr int kHalfWidth = 16;  // input samples each side of the point
  const double step = static_cast<double>(from) / to;
  // Below 1 only when downsampling, which narrows the sinc so frequencies above the new Nyquist
  // are cut.
  const double cutoff = std::min(1.0, static_cast<double>(to) / from);  // of the input's Nyquist frequency
  // For example, 22050 samples going from 22050 to 48000 Hz give a step of 0.459375 and 48000
  // output samples.
  std::vector<int16_t> out(static_cast<std::size_t>(static_cast<double>(in.size()) / step));
  for (std::size_t j = 0; j < out.size(); ++j) {
    const double x = static_cast<double>(j) * step;
    const auto centre = static_cast<long>(std::floor(x));
    double sum = 0;
    // Up to 32 taps; taps that fall outside the input are skipped, which treats the edges as
    // silence.
    for (long k = centre - kHalfWidth + 1; k <= centre + kHalfWidth; ++k) {
      if (k < 0 || k >= static_cast<long>(in.size())) continue;
      const double t = x - static_cast<double>(k);
      const double arg = std::numbers::pi * cutoff * t;
      const double sinc = t == 0 ? 1 : std::sin(arg) / arg;
      const double hann = 0.5 + 0.5 * std::cos(std::numbers::pi * t / kHalfWidth);
      sum += in[static_cast<std::size_t>(k)] * cutoff * sinc * hann;
    }
    out[j] = static_cast<int16_t>(std::clamp(std::lround(sum), -32768L, 32767L));
  }
  return out;
}

}  // namespace tour
