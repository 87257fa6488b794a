// The behind cue on every sound of the bank, as the mixer paints it: a sound
// straight behind must sound darker than the same sound ahead, footsteps and
// breaths included, whose energy lies low already.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/loader/sound_loader.h"
#include "tests/support/band_energy.h"
#include "tests/support/bank_files.h"

namespace platform::test {
namespace {

// The least drop of the spectral centroid that a player hears as "darker":
// about a minor third down in where the energy sits.
constexpr double kMinDrop = 0.15;

// The left side of the whole sound through the mixer, centred at full volume
// with the behind cue at `behind` from its first sample.
std::vector<int16_t> Mixed(const Sound& snd, float behind) {
  auto mixer = std::make_unique<Mixer>();
  const Channel c = mixer->Alloc();
  mixer->SetBehind(c, behind);
  mixer->Start(c, &snd);
  std::vector<float> out(2 * snd.Frames());
  mixer->Mix(out.data(), snd.Frames());
  std::vector<int16_t> left(snd.Frames());
  for (std::size_t i = 0; i < left.size(); ++i) left[i] = SampleFromFloat(out[2 * i]);
  return left;
}

TEST(BehindCueBank, EverySoundStraightBehindIsDarkerThanAhead) {
  std::printf("[ measured ] sound  centroid ahead  straight behind  drop\n");
  for (const sfx_test::BankFile& f : sfx_test::Files()) {
    std::string why;
    const Sound& snd = sfx_test::Loaded(f.name, &why);
    ASSERT_FALSE(snd.samples.empty()) << f.name << " loads: " << why;
    ASSERT_EQ(snd.dark.size(), snd.samples.size()) << f.name << " comes with its dark copy";
    const double ahead = sfx_test::SpectralCentroid(Mixed(snd, 0), kMixRate);
    const double behind = sfx_test::SpectralCentroid(Mixed(snd, 1), kMixRate);
    const double drop = 1 - behind / ahead;
    std::printf("[ measured ] %-5s  %8.0f Hz  %8.0f Hz  %5.1f %%\n", f.name.c_str(), ahead, behind, 100 * drop);
    EXPECT_GE(drop, kMinDrop) << f.name << ": its spectral centroid straight behind (" << behind
                              << " Hz) lies at least 15 % below the one ahead (" << ahead << " Hz)";
  }
}

}  // namespace
}  // namespace platform::test
