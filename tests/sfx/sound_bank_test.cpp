// The bank's files as the game loads them: present, mono, of the right
// length, clear of full scale, balanced against each other, and ending quietly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "band_energy.h"
#include "bank_files.h"

namespace sfx_test {
namespace {

// Files and Loaded come from bank_files.h; a sound with zero frames counts as a failed load, and
// why then holds the loader's reason.
TEST(SoundBank, EveryFileLoadsAsMonoAtTheGameRate) {
  for (const BankFile& file : Files()) {
    std::string why;
    const platform::Sound& sound = Loaded(file.name, &why);
    EXPECT_GT(sound.Frames(), 0u) << file.name << " must load, but: " << why;
    EXPECT_EQ(sound.channels, 1) << file.name << " is placed by pan alone, so it must be mono";
  }
}

struct LengthCase {
  // Matched against the start of the file name with rfind(prefix, 0), so "stp" covers every
  // footstep variation.
  const char* prefix;  // every file whose name starts so
  double min_seconds, max_seconds;
  const char* why;
};

// find_if takes the first entry whose prefix matches, so a shorter prefix listed above a longer
// one would claim its files. Both bounds are strict.
const LengthCase kLengths[] = {
    {"brt", 1.2, 2.5, "a breath must end before the next, four seconds on"},
    {"stp", 0.15, 0.35, "a footstep must end before the next step"},
    {"drp", 0.5, 1.2, "a fall is a thud and a short crumple"},
    {"dry", 0.0, 0.15, "the empty trigger is a click, repeated as fast as the player clicks"},
    {"exp", 2.0, 5.0, "the closing sound must be heard in full within the seven-second pause"},
    {"lck", 0.3, 0.8, "the target's call may be asked for once a second"},
    {"pch", 0.2, 0.5, "a strike is a short hit"},
    {"sht", 0.4, 1.0, "a shot is a crack with a short tail"},
    {"wsh", 0.3, 0.8, "a lunge is a fast whoosh"},
};

TEST(SoundBank, EachSoundLastsWithinTheRangeOfItsKind) {
  for (const BankFile& file : Files()) {
    const auto range = std::find_if(std::begin(kLengths), std::end(kLengths),
                                    [&](const LengthCase& c) { return file.name.rfind(c.prefix, 0) == 0; });
    ASSERT_NE(range, std::end(kLengths)) << "no length range for " << file.name;
    // Length is frames over kRate: a file of half kRate frames lasts 0.5 s, inside the sht range
    // but above the stp one.
    const double seconds = static_cast<double>(Loaded(file.name).Frames()) / kRate;
    // Strict, so even the dry click with a minimum of 0.0 must have at least one frame.
    EXPECT_GT(seconds, range->min_seconds) << file.name << ": " << range->why;
    EXPECT_LT(seconds, range->max_seconds) << file.name << ": " << range->why;
  }
}

TEST(SoundBank, NoDecodedSampleComesNearFullScale) {
  for (const BankFile& file : Files()) {
    const std::vector<int16_t>& s = Loaded(file.name).samples;
    int peak = 0;
    // Widened to int before abs so that -32768 gives 32768 instead of overflowing int16_t.
    for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
    // Against 32768 the bounds allow peaks from 8192 (0.25) up to 32112 (0.98 of 32768 is
    // 32112.64).
    EXPECT_LE(peak / 32768.0, 0.98) << file.name << " would clip once the mixer adds it to others";
    EXPECT_GE(peak / 32768.0, 0.25) << file.name << " wastes most of its range and will be lost under the rest";
  }
}

TEST(SoundBank, SoundsAreBalancedSoTheGameDecidesWhatIsLoud) {
  std::vector<double> levels;
  // Levels stay in Files() order, so index i below names the same file as Files()[i].
  for (const BankFile& file : Files()) levels.push_back(ActiveLevelDb(Mono(Loaded(file.name)), kRate));
  std::vector<double> sorted = levels;
  std::sort(sorted.begin(), sorted.end());
  // With an even count this takes the upper middle: for ten files, sorted[5], the sixth.
  const double median = sorted[sorted.size() / 2];
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const std::string& name = Files()[i].name;
    // The beacon must carry from afar and the shot is the player's own gun:
    // both may stand a little above the rest, never below.
    const bool prominent = name == "lck" || name == "sht";
    EXPECT_GE(levels[i], median - 3) << name << " is quieter than the bank by accident of synthesis";
    // With a median of -20 dB, every file must reach -23 dB; lck and sht may go up to -15 dB, the
    // rest only to -17 dB.
    EXPECT_LE(levels[i], median + (prominent ? 5 : 3)) << name << " is louder than the bank by accident of synthesis";
  }
}

TEST(SoundBank, EverySoundFadesOutRatherThanStopping) {
  for (const BankFile& file : Files()) {
    const std::vector<int16_t> s = Mono(Loaded(file.name));
    // The tail check reads the last 48 samples, so shorter files could not be measured.
    ASSERT_GT(s.size(), 48u) << file.name;
    int tail = 0;
    for (std::size_t i = s.size() - 48; i < s.size(); ++i) tail = std::max(tail, std::abs(static_cast<int>(s[i])));
    // 0.01 of full scale lets the tail's peak reach at most 327.
    EXPECT_LT(tail / 32768.0, 0.01) << file.name << "'s last millisecond is loud enough to end in a click";
  }
}

}  // namespace
}  // namespace sfx_test
