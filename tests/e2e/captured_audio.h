// What a listener hears in the mixer's output as SDL's disk driver, or a
// sound server's recorder in the same format, wrote it: where a known sound
// plays in it, and at what level on each side.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <vector>

namespace e2e {

inline constexpr int kRate = 48000;  // the mixer's frames per second

// Stereo float frames, one vector a side.
struct Clip {
  std::vector<float> left, right;
  // Heard through a sound server, which may miss a block of any client's on
  // a busy machine: it plays silence, then what it was given, late. A sound
  // is looked for with such runs of silence cut out, where it lines up with
  // itself again.
  bool dropouts_unheard = false;
  std::size_t Frames() const { return left.size(); }
  Clip Head(double seconds) const;   // the first seconds of it, or all of it
  Clip After(double seconds) const;  // all but the first seconds of it

 private:
  Clip Part(std::size_t from, std::size_t to) const;  // frames [from, to), within it
};

// The raw output file (float32 little-endian, L R interleaved) from frame from
// on; a file still being written is read as far as its last whole frame.
Clip ReadCapture(const std::filesystem::path& path, std::size_t from = 0);

// A sound file decoded by the game's own loader, so the sound heard is matched
// against exactly what the mixer was given. Fails the test if it can't load.
Clip DecodeSound(const std::filesystem::path& path);
// The same sound as the behind cue darkens it straight behind the listener.
Clip DecodeDarkCopy(const std::filesystem::path& path);

// One place where a sound plays: its first frame and its gain on each side,
// the least-squares scale of the sound that best explains the output there.
struct Match {
  std::size_t frame = 0;
  double left = 0, right = 0;
  double fit = 0;  // normalised correlation on the louder side: 1 is the sound alone
  double Level() const { return left > right ? left : right; }
  // Pan from the mixer's law: the far side is scaled by 1 - |pan|.
  double Pan() const { return Level() > 0 ? (right - left) / Level() : 0; }
};

// How well a place must match a sound to count as the sound heard: its fit
// and its level. Printed as the bound, for a failure message.
struct Bound {
  double min_fit = 0;
  double min_level = 0;
};
std::ostream& operator<<(std::ostream& os, const Bound& h);

// Scans out for a sound over the start frames [from, to).
class SoundSearch {
 public:
  SoundSearch(const Clip& out, const Clip& sound, std::size_t from, std::size_t to);

  // The start where the sound's correlation with the output peaks: for a
  // sound known to play once in the span, however faint.
  Match Best() const;
  // Every start where the sound is heard, at least min_gap frames apart, in
  // order.
  std::vector<Match> All(Bound heard, std::size_t min_gap) const;

 private:
  void Search(const Clip& out, const Clip& sound, std::size_t from, std::size_t to);
  Match At(std::size_t i) const;

  std::size_t from_ = 0;
  std::vector<std::size_t> frames_;               // with dropouts cut out: the output's frame of each frame searched
  std::vector<double> corr_left_, corr_right_;    // per start, of the output with the sound
  std::vector<double> power_left_, power_right_;  // per start, the output's energy under the sound
  double sound_left_ = 0, sound_right_ = 0;       // the sound's own energy
};

// Every place where any of sounds plays (footsteps come in eight variants),
// merged in order; where variants match the same place, the best fit stands.
std::vector<Match> FindAny(const Clip& out, const std::vector<Clip>& sounds, Bound heard);

// The frames [first, end) of a run of exact silence on both sides.
struct Span {
  std::size_t first = 0, end = 0;
  std::size_t Frames() const { return end - first; }
};
// The longest run of exact silence in out: a pause of the whole mix.
Span LongestSilence(const Clip& out);
// out with the frames of cut taken away, the sound on either side joined.
Clip Without(const Clip& out, Span cut);

}  // namespace e2e
