// Loading Ogg Vorbis files made by the test itself: layouts, resampling, and
// every kind of file that must load as nothing.
#include "platform/loader/sound_loader.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <limits>
#include <string>

#include "platform/audio/mixer.h"
#include "sound_files.h"

namespace platform::test {
namespace {

namespace fs = std::filesystem;

// Amplitude of the freq Hz component of every step-th sample from first.
double Amplitude(const std::vector<int16_t>& s, std::size_t first, std::size_t step, double freq, int rate) {
  // Correlates the chosen samples with a complex exponential at freq, a one-bin Fourier transform:
  // a sine of peak A over many whole cycles sums to about A*n/2 in magnitude, so 2*|sum|/n gives
  // back A, e.g. 0.5 for a tone made at 0.5.
  std::complex<double> sum;
  std::size_t n = 0;
  for (std::size_t i = first; i < s.size(); i += step, ++n) {
    // The phase follows n, the count of samples taken, not i, so with a step of 2 over interleaved
    // stereo each frame advances time by 1/rate.
    const double t = 2 * std::acos(-1.0) * freq * static_cast<double>(n) / rate;
    sum += std::polar(s[i] / 32768.0, -t);
  }
  // n is 0 when first lies past the end, and the amplitude is then 0 rather than a division by
  // zero.
  return n ? 2 * std::abs(sum) / static_cast<double>(n) : 0;
}

class SoundLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterized test names hold '/', which would split the folder name into nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps runs of the same test in separate processes from sharing a folder.
    dir = fs::temp_directory_path() / ("earshot-loader-" + std::to_string(getpid()) + "-" + name);
    // Clears anything left by an earlier run with the same pid and name, so each test starts from
    // an empty folder.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path Write(const char* name, const Bytes& bytes) {
    const fs::path p = dir / name;
    WriteBytes(p, bytes);
    return p;
  }

  std::unique_ptr<Sound> Load(const fs::path& p) {
    // Cleared first so that a reason left by an earlier load can't satisfy a later "reason is
    // given" check.
    why.clear();
    return LoadOgg(p.c_str(), kMixRate, &why);
  }

  fs::path dir;
  std::string why;
};

TEST_F(SoundLoaderTest, MonoStaysMono) {
  const auto snd = Load(Write("mono.ogg", EncodeVorbis({Tone(440, 0.5, kMixRate, 24000)}, kMixRate)));
  ASSERT_TRUE(snd) << "a mono Vorbis file loads: " << why;
  EXPECT_EQ(snd->channels, 1) << "one channel stays mono";
  // An exact count: the loader neither pads nor drops frames.
  EXPECT_EQ(snd->Frames(), 24000u) << "decoded whole, every frame";
  EXPECT_NEAR(Amplitude(snd->samples, 0, 1, 440, kMixRate), 0.5, 0.05) << "the tone survives as 16-bit samples";
}

TEST_F(SoundLoaderTest, StereoKeepsItsSides) {
  const auto snd = Load(Write(
      "stereo.ogg", EncodeVorbis({Tone(440, 0.5, kMixRate, 24000), Tone(1250, 0.25, kMixRate, 24000)}, kMixRate)));
  ASSERT_TRUE(snd) << why;
  ASSERT_EQ(snd->channels, 2) << "two channels stay stereo";
  EXPECT_EQ(snd->Frames(), 24000u) << "frames, not samples";
  // Step 2 from offset 0 reads the left side of each interleaved frame, and from offset 1 the
  // right.
  EXPECT_NEAR(Amplitude(snd->samples, 0, 2, 440, kMixRate), 0.5, 0.05) << "the left tone is on the left";
  EXPECT_LT(Amplitude(snd->samples, 0, 2, 1250, kMixRate), 0.05) << "the right tone is not on the left";
  EXPECT_NEAR(Amplitude(snd->samples, 1, 2, 1250, kMixRate), 0.25, 0.05) << "the right tone is on the right";
}

// Every channel carries a tone of its own, so the tones heard tell which
// channels were kept.
struct LayoutCase {
  // channels is the file's channel count; left and right are the source channels expected on the
  // output's two sides, following the Vorbis channel order.
  int channels, left, right;
};

class SurroundTest : public SoundLoaderTest, public ::testing::WithParamInterface<LayoutCase> {};

INSTANTIATE_TEST_SUITE_P(VorbisChannelOrder, SurroundTest,
                         ::testing::Values(LayoutCase{3, 0, 2}, LayoutCase{4, 0, 1}, LayoutCase{5, 0, 2},
                                           LayoutCase{6, 0, 2}, LayoutCase{7, 0, 2}, LayoutCase{8, 0, 2}));

// Tones 250 Hz apart, from 300 Hz for channel 0 to 2050 Hz for channel 7, so measuring one tone
// picks up next to nothing of the others.
double ToneOf(int channel) { return 300.0 + 250.0 * channel; }

TEST_P(SurroundTest, KeepsFrontLeftAndFrontRight) {
  const LayoutCase& k = GetParam();
  Planar pcm;
  for (int c = 0; c < k.channels; ++c) pcm.push_back(Tone(ToneOf(c), 0.3, kMixRate, 12000));
  const auto snd = Load(Write("surround.ogg", EncodeVorbis(pcm, kMixRate)));
  ASSERT_TRUE(snd) << k.channels << " channels load: " << why;
  ASSERT_EQ(snd->channels, 2) << "more than two channels are taken as stereo";
  for (int c = 0; c < k.channels; ++c) {
    const double left = Amplitude(snd->samples, 0, 2, ToneOf(c), kMixRate);
    const double right = Amplitude(snd->samples, 1, 2, ToneOf(c), kMixRate);
    if (c == k.left) {
      EXPECT_NEAR(left, 0.3, 0.05) << "channel " << c << " of " << k.channels << " is front left";
    } else {
      // Every other channel must be absent, so the output is a pick of two channels rather than a
      // mix of all.
      EXPECT_LT(left, 0.05) << "channel " << c << " of " << k.channels << " is not on the left";
    }
    if (c == k.right) {
      EXPECT_NEAR(right, 0.3, 0.05) << "channel " << c << " of " << k.channels << " is front right";
    } else {
      EXPECT_LT(right, 0.05) << "channel " << c << " of " << k.channels << " is not on the right";
    }
  }
}

TEST_F(SoundLoaderTest, OtherRatesAreResampledToTheMixRate) {
  constexpr int kRate = 22050;
  const auto snd = Load(Write("slow.ogg", EncodeVorbis({Tone(1000, 0.5, kRate, kRate)}, kRate)));
  ASSERT_TRUE(snd) << why;
  // The file holds kRate frames, one second, and the output must hold one second at the mixer's
  // rate, give or take 2 frames.
  EXPECT_NEAR(static_cast<double>(snd->Frames()), kMixRate, 2) << "one second at 22050 Hz is one second at 48000 Hz";
  EXPECT_NEAR(Amplitude(snd->samples, 0, 1, 1000, kMixRate), 0.5, 0.05) << "the tone keeps its pitch";
  // The last kMixRate/20 samples, a twentieth of a second; a resampler that kept back its final
  // samples would leave this tail short of the tone.
  const std::vector<int16_t> tail(snd->samples.end() - kMixRate / 20, snd->samples.end());
  EXPECT_NEAR(Amplitude(tail, 0, 1, 1000, kMixRate), 0.5, 0.05) << "the resampler gives back the sound's end too";
  // Where the tone would land if the 22050 Hz samples were played unconverted at the mixer's rate:
  // 1000 * kMixRate / 22050 Hz.
  EXPECT_LT(Amplitude(snd->samples, 0, 1, 1000.0 * kMixRate / kRate, kMixRate), 0.05)
      << "not played fast, as unconverted samples would be";
}

TEST_F(SoundLoaderTest, ChainedLinksOfOneLayoutLoadWhole) {
  Bytes chain = EncodeVorbis({Tone(440, 0.5, kMixRate, 6000)}, kMixRate, 1);
  const Bytes second = EncodeVorbis({Tone(440, 0.5, kMixRate, 4000)}, kMixRate, 2);
  // Appending one whole stream to another makes a chained Ogg file; the expected length is 6000 +
  // 4000 = 10000 frames.
  chain.insert(chain.end(), second.begin(), second.end());
  const auto snd = Load(Write("chain.ogg", chain));
  ASSERT_TRUE(snd) << why;
  EXPECT_EQ(snd->Frames(), 10000u) << "both links are decoded, one after the other";
}

TEST_F(SoundLoaderTest, ChainedLinksThatChangeLayoutAreRefused) {
  Bytes chain = EncodeVorbis({Tone(440, 0.5, kMixRate, 6000)}, kMixRate, 1);
  const Bytes second =
      EncodeVorbis({Tone(440, 0.5, 22050, 4000), Tone(440, 0.5, 22050, 4000), Tone(440, 0.5, 22050, 4000)}, 22050, 2);
  chain.insert(chain.end(), second.begin(), second.end());
  EXPECT_FALSE(Load(Write("chain.ogg", chain))) << "a mono link followed by a three-channel one can't be one sound";
  EXPECT_FALSE(why.empty()) << "the reason is given";
}

// Files that load as nothing, each with a reason.
struct BadCase {
  // Names the case in failure messages.
  const char* what;
  // Builds the file's bytes; nullptr for the directory case, where it is never called.
  Bytes (*make)();
  // When true, a directory is made at the file's path instead of a file.
  bool directory;
};

Bytes Good() { return EncodeVorbis({Tone(440, 0.5, kMixRate, 48000)}, kMixRate); }

Bytes CutInTheMiddle() {
  Bytes b = Good();
  // Halving the file cuts it short of its end, whatever page the cut falls in.
  b.resize(b.size() / 2);
  return b;
}

Bytes CutAtAPageBoundary() {
  Bytes b = Good();
  // Searches the second half for an Ogg page's capture pattern "OggS"; cutting just before it
  // leaves whole pages but no end of stream. The bound keeps b[i + 3] inside the file.
  for (std::size_t i = b.size() / 2; i + 4 < b.size(); ++i) {
    if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') {
      b.resize(i);
      return b;
    }
  }
  // The uncut file is returned, so the test also fails when its load succeeds.
  ADD_FAILURE() << "the test file has no page boundary in its second half";
  return b;
}

Bytes HeadersOnly() {
  Bytes b = Good();
  // Keeps only the first 200 bytes of the file.
  b.resize(200);
  return b;
}

Bytes Garbage() {
  Bytes b(5000);
  // A fixed arithmetic pattern, so every run writes the same bytes; the cast keeps the low byte.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<unsigned char>(i * 7919 + 13);
  return b;
}

Bytes Wav() {
  // A RIFF/WAVE header followed by zeros, so the file opens with no Ogg capture pattern.
  const unsigned char header[] = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  Bytes b(44 + 2000, 0);
  std::copy(std::begin(header), std::end(header), b.begin());
  return b;
}

// A damaged last page that vorbisfile's search for the stream's end trips
// over, leaking as it gives up.
Bytes DamagedLastPage() {
  Bytes b = Good();
  // Flips bits in the tenth byte from the end, which lies in the last page.
  b[b.size() - 10] ^= 0x5a;
  return b;
}

// A rate in the identification header that SDL's resampler can't take (it
// asks calloc for a negative size).
Bytes RateOfMegahertz() {
  Bytes b = Good();
  // The identification packet starts the first page, whose single segment
  // follows the 27-byte header: type and "vorbis", version, channels, rate.
  const std::size_t rate = 27 + 1 + 7 + 4 + 1;
  const uint32_t hz = 5636130;
  // Written low byte first, the byte order the identification header stores the rate in.
  for (int i = 0; i < 4; ++i) b[rate + i] = static_cast<unsigned char>(hz >> (8 * i));
  // The page's length: the 27-byte header, one segment-table byte, and the single segment whose
  // size that byte holds.
  const std::size_t page = 27 + 1 + b[27];
  const uint32_t crc = OggPageCrc(b.data(), page);
  // The page checksum is recomputed and stored at its place in the header, low byte first, so the
  // page still passes its check and the loader reaches the changed rate.
  for (int i = 0; i < 4; ++i) b[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
  return b;
}

Bytes GarbageAfterTheEnd() {
  Bytes b = Good();
  const Bytes g = Garbage();
  b.insert(b.end(), g.begin(), g.end());
  return b;
}

class BadFileTest : public SoundLoaderTest, public ::testing::WithParamInterface<BadCase> {};

INSTANTIATE_TEST_SUITE_P(
    Kinds, BadFileTest,
    ::testing::Values(BadCase{"empty file", [] { return Bytes{}; }, false},
                      BadCase{"cut in the middle", CutInTheMiddle, false},
                      BadCase{"cut at a page boundary", CutAtAPageBoundary, false},
                      BadCase{"cut inside the headers", HeadersOnly, false}, BadCase{"garbage bytes", Garbage, false},
                      BadCase{"a WAV file renamed", Wav, false}, BadCase{"Opus in Ogg", OggOpusHeaders, false},
                      BadCase{"garbage after the stream's end", GarbageAfterTheEnd, false},
                      BadCase{"a damaged byte in the last page", DamagedLastPage, false},
                      BadCase{"a rate of 5.6 MHz", RateOfMegahertz, false}, BadCase{"a directory", nullptr, true}));

TEST_P(BadFileTest, LoadsAsNothingWithAReason) {
  const BadCase& k = GetParam();
  fs::path p = dir / "bad.ogg";
  if (k.directory) {
    // A directory where the file would be: the path exists but opens as no Ogg file.
    fs::create_directory(p);
  } else {
    WriteBytes(p, k.make());
  }
  EXPECT_FALSE(Load(p)) << k.what << " is no sound";
  EXPECT_FALSE(why.empty()) << k.what << ": the reason is given";
}

TEST_F(SoundLoaderTest, MissingFileLoadsAsNothing) {
  EXPECT_FALSE(Load(dir / "nowhere.ogg")) << "a missing file is no sound";
  // The exact reason text, not just a non-empty one.
  EXPECT_EQ(why, "no such file") << "and says so";
}

// The permission bits bind only a user without root's powers: the loads run
// in a child that, started as root, becomes nobody. What it found is one bit
// for each case that went wrong.
int UnreadableCasesWrong(const fs::path& dir) {
  // As root the child first becomes user 65534 and ends with 64 if it can't; a user who isn't root
  // runs the checks as they are.
  if (geteuid() == 0 && setuid(65534) != 0) return 64;
  int wrong = 0;
  std::string file_why;
  std::string inside_why;
  if (LoadOgg((dir / "shut.ogg").c_str(), kMixRate, &file_why) || file_why != "Permission denied") wrong |= 1;
  if (LoadOgg((dir / "locked" / "brt1.ogg").c_str(), kMixRate, &inside_why) || inside_why != "Permission denied") {
    wrong |= 2;
  }
  if (FolderFault((dir / "locked").string()) != "Permission denied") wrong |= 4;
  // A readable folder must report no fault at all.
  if (!FolderFault(dir.string()).empty()) wrong |= 8;
  if (FolderFault((dir / "nowhere").string()) != "no such folder") wrong |= 16;
  return wrong;
}

TEST_F(SoundLoaderTest, AFileOrAFolderThatCantBeReadSaysWhy) {
  // In this style the death test's child is a fresh run of the test binary, so setuid there leaves
  // the parent's user as it was.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Bytes good = EncodeVorbis({Tone(440, 0.5, kMixRate, 4800)}, kMixRate);
  fs::create_directory(dir / "locked");
  WriteBytes(dir / "locked" / "brt1.ogg", good);
  fs::permissions(Write("shut.ogg", good), fs::perms::none);
  fs::permissions(dir / "locked", fs::perms::none);
  // The test folder itself stays open to all, so nobody can reach shut.ogg and locked inside it
  // and meets only their own bits.
  fs::permissions(dir, fs::perms::all);
  // _exit ends the child with the bit mask as its exit code and skips TearDown there, so the child
  // doesn't remove the folder the parent still uses.
  EXPECT_EXIT(_exit(UnreadableCasesWrong(dir)), ::testing::ExitedWithCode(0), "")
      << "bits: 1 an unreadable file, 2 a file in an unreadable folder, 4 that folder, 8 a readable folder, "
         "16 a missing folder, 64 no user to become";
  // Gives the owner back the bits on locked, so that TearDown's remove_all can enter it.
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

// Under the sanitizers a leak or an overflow in any of them fails the run.
TEST_F(SoundLoaderTest, EveryFuzzFindingLoadsAsNothingWithAReason) {
  int files = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(EARSHOT_FUZZ_REGRESSIONS)) {
    ++files;
    EXPECT_FALSE(Load(e.path())) << e.path().filename() << " is no sound";
    EXPECT_FALSE(why.empty()) << e.path().filename() << ": the reason is given";
  }
  // At least three files, so an empty or wrong folder can't pass with no loads checked.
  EXPECT_GE(files, 3) << "the findings are in the tree";
}

// A file too long for memory is refused whole rather than cut short, by
// what it takes both as decoded and at the mixer's rate. One second of mono
// takes kMixRate * 2 bytes at the mixer's rate.
TEST(SoundLength, LongerThanTheLimitIsRefusedWhole) {
  struct Case {
    const char* what;
    int rate;
    std::size_t maxBytes;
    bool loads;
  };
  // One second of mono at the mixer's rate, at 2 bytes a sample.
  constexpr std::size_t kSecond = 2 * kMixRate;
  for (const Case& k :
       {Case{"a second at the mixer's rate, with room for exactly that", kMixRate, kSecond, true},
        Case{"a second at the mixer's rate, with a frame too little", kMixRate, kSecond - 2, false},
        Case{"a second doubled by the resampler, with room for exactly that", kMixRate / 2, kSecond, true},
        Case{"a second doubled by the resampler, with a frame too little", kMixRate / 2, kSecond - 2, false},
        Case{"a second halved by the resampler, too long as decoded", 2 * kMixRate, kSecond, false}}) {
    // One second of tone: as many frames as the rate.
    const Bytes file = EncodeVorbis({Tone(440, 0.5, k.rate, static_cast<std::size_t>(k.rate))}, k.rate);
    std::string why;
    const auto snd = DecodeOgg(file, kMixRate, &why, k.maxBytes);
    EXPECT_EQ(snd != nullptr, k.loads) << k.what << "; " << why;
    if (snd) {
      // A second within one frame of the mixer's rate, whatever the source rate.
      EXPECT_NEAR(static_cast<double>(snd->Frames()), kMixRate, 1) << k.what << ": loaded whole";
    } else {
      EXPECT_NE(why.find("too long"), std::string::npos) << k.what << ": the reason is given, not " << why;
    }
  }
}

// Clipped at both ends, and NaN, which no clamp catches and no conversion to
// an integer may take, is silence.
TEST(SampleConversion, EveryFloatBecomesASampleInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float in;
    int16_t out;
  };
  for (const Case& k :
       {Case{std::numeric_limits<float>::quiet_NaN(), 0}, Case{-std::numeric_limits<float>::quiet_NaN(), 0},
        Case{inf, 32767}, Case{-inf, -32768}, Case{2.0f, 32767}, Case{1.0f, 32767}, Case{-1.0f, -32768},
        Case{0.5f, 16384}, Case{-0.25f, -8192}, Case{0.0f, 0}}) {
    EXPECT_EQ(SampleFromFloat(k.in), k.out) << "from " << k.in;
  }
}

TEST_F(SoundLoaderTest, ReasonIsOptional) {
  // A null pointer for the reason, so the load can write none.
  EXPECT_FALSE(LoadOgg((dir / "nowhere.ogg").c_str(), kMixRate, nullptr)) << "no place for a reason is no crash";
}

}  // namespace
}  // namespace platform::test
