/*
 * Turns the game's captured output and its sound files into two-channel clips, and finds where a
 * known sound lies in a capture. SoundSearch cross-correlates a sound with every offset in a range
 * at once through the FFT. At, Best and All read gains and fit from those sums. FindAny merges
 * searches for several sounds, and LongestSilence and Without find and cut a silent stretch.
 */
#include "captured_audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <string>

#include "fft.h"
#include "platform/loader/sound_loader.h"

namespace e2e {
namespace {

using test_support::Fft;
using test_support::Spectrum;

double Energy(const std::vector<float>& s) {
  double e = 0;
  for (float x : s) e += static_cast<double>(x) * x;
  return e;
}

// Energy of every window of n samples starting at from + k, k < count.
std::vector<double> WindowPower(const std::vector<float>& s, std::size_t from, std::size_t count, std::size_t n) {
  // Prefix sums of squares, zero past the end of s, give each window's energy by one subtraction:
  // for 1, 2, 3 from `from` and n = 2, prefix is 0, 1, 5, 14 and the powers 5 and 13.
  std::vector<double> prefix(count + n + 1, 0);
  for (std::size_t i = 0; i < count + n; ++i) {
    const double x = from + i < s.size() ? s[from + i] : 0;
    prefix[i + 1] = prefix[i] + x * x;
  }
  std::vector<double> power(count);
  for (std::size_t k = 0; k < count; ++k) power[k] = std::max(0.0, prefix[k + n] - prefix[k]);
  return power;
}

// out without its dropouts, runs of at least 32 frames of exact silence on
// both sides (a mixed sound has none; a server's blocks are no shorter), and
// the frame of out that each of its frames was.
Clip Joined(const Clip& out, std::vector<std::size_t>* frames) {
  Clip joined;
  for (std::size_t i = 0; i < out.Frames();) {
    std::size_t run = 0;
    while (i + run < out.Frames() && out.left[i + run] == 0 && out.right[i + run] == 0) ++run;
    if (run >= 32) {
      i += run;
      continue;
    }
    // A shorter run of zeros is kept as sound, and with no run one frame is still copied, so i
    // always advances and frames grows in ascending order for SoundSearch's lower_bound.
    for (const std::size_t end = i + std::max<std::size_t>(run, 1); i < end; ++i) {
      joined.left.push_back(out.left[i]);
      joined.right.push_back(out.right[i]);
      frames->push_back(i);
    }
  }
  return joined;
}

}  // namespace

// Bounds are clamped, so a range past the end gives what there is and a reversed one an empty
// clip.
Clip Clip::Part(std::size_t from, std::size_t to) const {
  to = std::min(to, Frames());
  from = std::min(from, to);
  const auto at = [](const std::vector<float>& side, std::size_t i) { return side.begin() + static_cast<long>(i); };
  Clip c;
  c.dropouts_unheard = dropouts_unheard;
  c.left.assign(at(left, from), at(left, to));
  c.right.assign(at(right, from), at(right, to));
  return c;
}

Clip Clip::Head(double seconds) const { return Part(0, static_cast<std::size_t>(seconds * kRate)); }

Clip Clip::After(double seconds) const { return Part(static_cast<std::size_t>(seconds * kRate), Frames()); }

// The file holds interleaved float frames, left then right; from counts frames. A missing file, or
// from at or past the end, gives an empty clip, and a trailing partial frame is ignored.
Clip ReadCapture(const std::filesystem::path& path, std::size_t from) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(0, std::ios::end);
  const auto bytes = static_cast<std::size_t>(std::max<std::streamoff>(0, in.tellg()));
  const std::size_t frames = bytes / (2 * sizeof(float));
  Clip c;
  if (frames <= from) return c;
  std::vector<float> raw(2 * (frames - from));
  in.seekg(static_cast<std::streamoff>(from * 2 * sizeof(float)));
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size() * sizeof(float)));
  c.left.resize(frames - from);
  c.right.resize(frames - from);
  for (std::size_t i = 0; i < frames - from; ++i) {
    c.left[i] = raw[2 * i];
    c.right[i] = raw[2 * i + 1];
  }
  return c;
}

namespace {

// Left is the first channel and right the last, so a mono file gives the same samples on both
// sides. A file that won't load fails the test and yields an empty clip.
Clip Decode(const std::filesystem::path& path, bool dark) {
  std::string why;
  const auto snd = platform::LoadOgg(path.c_str(), kRate, &why);
  Clip c;
  EXPECT_TRUE(snd) << "the test decodes " << path << " to know what it sounds like: " << why;
  if (!snd) return c;
  const std::vector<int16_t>& samples = dark ? snd->dark : snd->samples;
  for (std::size_t i = 0; i < snd->Frames(); ++i) {
    const std::size_t at = i * static_cast<std::size_t>(snd->channels);
    c.left.push_back(samples[at] / 32768.0f);
    c.right.push_back(samples[at + static_cast<std::size_t>(snd->channels) - 1] / 32768.0f);
  }
  return c;
}

}  // namespace

Clip DecodeSound(const std::filesystem::path& path) { return Decode(path, false); }

Clip DecodeDarkCopy(const std::filesystem::path& path) { return Decode(path, true); }

// With dropouts unheard, the search runs over the capture with them cut out, and from and to
// become joined indices by lower_bound over frames_, which At maps back.
SoundSearch::SoundSearch(const Clip& out, const Clip& sound, std::size_t from, std::size_t to) {
  if (!out.dropouts_unheard) {
    Search(out, sound, from, to);
    return;
  }
  const Clip joined = Joined(out, &frames_);
  const auto at = [this](std::size_t f) {
    return static_cast<std::size_t>(std::lower_bound(frames_.begin(), frames_.end(), f) - frames_.begin());
  };
  Search(joined, sound, at(from), at(to));
}

void SoundSearch::Search(const Clip& out, const Clip& sound, std::size_t from, std::size_t to) {
  from_ = from;
  to = std::min(to, out.Frames());
  const std::size_t count = to > from ? to - from : 0;
  const std::size_t n = sound.Frames();
  sound_left_ = Energy(sound.left);
  sound_right_ = Energy(sound.right);
  power_left_ = WindowPower(out.left, from, count, n);
  power_right_ = WindowPower(out.right, from, count, n);
  corr_left_.assign(count, 0);
  corr_right_.assign(count, 0);
  if (count == 0 || n == 0) return;

  // Both sides in one transform: for a real sound, the correlation of L + iR
  // with it is corr(L) + i corr(R).
  std::size_t size = 1;
  while (size < count + n) size <<= 1;
  // The transform is a power of two of at least count + n, e.g. 2048 for count 1000 and n 500, so
  // no offset below count wraps round.
  Spectrum heard(size);
  for (std::size_t i = 0; i < count + n && from + i < out.Frames(); ++i) {
    heard[i] = {out.left[from + i], out.right[from + i]};
  }
  Fft(heard, false);
  // A mono sound's one correlation serves both sides; otherwise side 0 correlates the left sound
  // and keeps the real part, side 1 the right sound and the imaginary part.
  const bool mono = sound.left == sound.right;
  for (int side = 0; side < (mono ? 1 : 2); ++side) {
    Spectrum s(size);
    const std::vector<float>& src = side == 0 ? sound.left : sound.right;
    for (std::size_t i = 0; i < n; ++i) s[i] = src[i];
    Fft(s, false);
    for (std::size_t i = 0; i < size; ++i) s[i] = heard[i] * std::conj(s[i]);
    Fft(s, true);
    for (std::size_t k = 0; k < count; ++k) {
      if (side == 0) corr_left_[k] = s[k].real();
      if (side == 1 || mono) corr_right_[k] = s[k].imag();
    }
  }
}

// left and right are the sound's least-squares gains; fit is the normalised correlation on the
// louder side. With E the sound's energy, a window of 0.5 times the sound has corr 0.5E and power
// 0.25E, so left is 0.5 and fit 0.5E / sqrt(0.25E E) = 1.
Match SoundSearch::At(std::size_t i) const {
  Match m;
  m.frame = frames_.empty() ? from_ + i : frames_[from_ + i];
  m.left = sound_left_ > 0 ? corr_left_[i] / sound_left_ : 0;
  m.right = sound_right_ > 0 ? corr_right_[i] / sound_right_ : 0;
  const bool left_louder = m.left > m.right;
  const double corr = left_louder ? corr_left_[i] : corr_right_[i];
  const double power = (left_louder ? power_left_[i] : power_right_[i]) * (left_louder ? sound_left_ : sound_right_);
  m.fit = power > 0 ? corr / std::sqrt(power) : 0;
  return m;
}

// The largest summed correlation wins, the earliest on a tie; with no offsets, a default Match.
Match SoundSearch::Best() const {
  std::size_t best = 0;
  for (std::size_t i = 1; i < corr_left_.size(); ++i) {
    if (corr_left_[i] + corr_right_[i] > corr_left_[best] + corr_right_[best]) best = i;
  }
  return corr_left_.empty() ? Match{} : At(best);
}

std::ostream& operator<<(std::ostream& os, const Bound& h) {
  return os << "(heard at a fit of " << h.min_fit << " and a level of " << h.min_level << " or more)";
}

std::vector<Match> SoundSearch::All(Bound heard, std::size_t min_gap) const {
  std::vector<Match> found;
  for (std::size_t i = 0; i < corr_left_.size(); ++i) {
    const Match m = At(i);
    if (m.fit < heard.min_fit || m.Level() < heard.min_level) continue;
    // A match within min_gap of the last kept one is the same hearing: the better fit stands, and
    // a replacement moves the frame later ones are measured from.
    if (!found.empty() && m.frame - found.back().frame < min_gap) {
      if (m.fit > found.back().fit) found.back() = m;
    } else {
      found.push_back(m);
    }
  }
  return found;
}

// All matches of all sounds are sorted by frame and merged with half the longest sound as the gap,
// so one hearing found by two similar sounds counts once.
std::vector<Match> FindAny(const Clip& out, const std::vector<Clip>& sounds, Bound heard) {
  std::vector<Match> all;
  std::size_t gap = 0;
  for (const Clip& s : sounds) {
    gap = std::max(gap, s.Frames() / 2);
    const auto found = SoundSearch(out, s, 0, out.Frames()).All(heard, s.Frames() / 2);
    all.insert(all.end(), found.begin(), found.end());
  }
  std::sort(all.begin(), all.end(), [](const Match& a, const Match& b) { return a.frame < b.frame; });
  std::vector<Match> merged;
  for (const Match& m : all) {
    if (!merged.empty() && m.frame - merged.back().frame < gap) {
      if (m.fit > merged.back().fit) merged.back() = m;
    } else {
      merged.push_back(m);
    }
  }
  return merged;
}

// The loop runs one past the end so a trailing run closes too: for x, 0, 0, x the run closes at i
// = 3 with first = 1, giving {1, 3}; ties keep the earliest.
Span LongestSilence(const Clip& out) {
  Span best;
  std::size_t first = 0;
  for (std::size_t i = 0; i <= out.Frames(); ++i) {
    if (i < out.Frames() && out.left[i] == 0.0f && out.right[i] == 0.0f) continue;
    if (i - first > best.Frames()) best = {first, i};
    first = i + 1;
  }
  return best;
}

Clip Without(const Clip& out, Span cut) {
  Clip c;
  c.dropouts_unheard = out.dropouts_unheard;
  for (std::size_t i = 0; i < out.Frames(); ++i) {
    if (i >= cut.first && i < cut.end) continue;
    c.left.push_back(out.left[i]);
    c.right.push_back(out.right[i]);
  }
  return c;
}

}  // namespace e2e
