// The behind cue as the mixer paints it: a fade from a sound into its dark
// copy, heard only behind, ramped like the volume.
#include <cmath>
#include <memory>
#include <random>

#include "mix_fixture.h"
#include "platform/audio/dark_copy.h"

namespace platform::test {
namespace {

// Noise with its dark copy, so every frame tells a darkened one from a dry one.
Sound DarkenedNoise(std::size_t frames) {
  Sound s;
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> sample(-16000, 16000);
  s.samples.resize(frames);
  for (auto& x : s.samples) x = static_cast<int16_t>(sample(gen));
  AddDarkCopy(s, kMixRate);
  return s;
}

// A sound whose dark copy is its negative: the output, 0.5 - amount, reads
// out the amount of the cue at every frame.
Sound AmountReadout(std::size_t frames) {
  Sound s = ConstantMono(frames, kHalf);
  s.dark.assign(frames, -kHalf);
  return s;
}

// Mixer and twin play the same sound on one channel each; `behind` is the
// amount the mixer's channel gets before each block, the twin's staying
// untouched.
std::vector<Block> MixBeside(Mixer& mixer, Mixer& twin, const Sound& snd, const std::vector<float>& behind,
                             std::vector<Block>* twinBlocks) {
  const Channel c = mixer.Alloc();
  const Channel t = twin.Alloc();
  mixer.SetPan(c, 0.3f);
  twin.SetPan(t, 0.3f);
  std::vector<Block> out;
  for (std::size_t i = 0; i < behind.size(); ++i) {
    mixer.SetBehind(c, behind[i]);
    if (i == 0) {
      mixer.Start(c, &snd);
      twin.Start(t, &snd);
    }
    Block b{std::vector<float>(2 * kBlockFrames)}, w{std::vector<float>(2 * kBlockFrames)};
    mixer.Mix(b.s.data(), kBlockFrames);
    twin.Mix(w.s.data(), kBlockFrames);
    out.push_back(b);
    twinBlocks->push_back(w);
  }
  return out;
}

TEST_F(MixerTest, AheadAndAbeamSoundsBitForBitAsWithoutTheCue) {
  const Sound noise = DarkenedNoise(20 * kBlockFrames);
  auto twin = std::make_unique<Mixer>();
  std::vector<Block> plain;
  const std::vector<Block> cued = MixBeside(mixer, *twin, noise, {0, 0, 0}, &plain);
  for (std::size_t b = 0; b < cued.size(); ++b) {
    for (std::size_t i = 0; i < cued[b].s.size(); ++i) {
      ASSERT_EQ(cued[b].s[i], plain[b].s[i]) << "an amount of 0 is the cue off, block " << b << " sample " << i;
    }
  }
}

TEST_F(MixerTest, SoundBackFromBehindIsBitForBitAsWithoutTheCue) {
  const Sound noise = DarkenedNoise(20 * kBlockFrames);
  auto twin = std::make_unique<Mixer>();
  std::vector<Block> plain;
  const std::vector<Block> cued = MixBeside(mixer, *twin, noise, {1, 0.5f, 0, 0, 0}, &plain);
  EXPECT_NE(cued[0].s, plain[0].s) << "behind, the sound is darkened";
  EXPECT_NE(cued[2].s, plain[2].s) << "the block after the last amount above 0 ramps it out";
  for (std::size_t b = 3; b < cued.size(); ++b) {
    for (std::size_t i = 0; i < cued[b].s.size(); ++i) {
      ASSERT_EQ(cued[b].s[i], plain[b].s[i]) << "once the ramp to 0 is done, block " << b << " sample " << i;
    }
  }
}

TEST_F(MixerTest, SlideFromAheadToBehindRampsWithinEachBlock) {
  const Sound readout = AmountReadout(20 * kBlockFrames);
  const Channel c = mixer.Alloc();
  mixer.Start(c, &readout);
  Next();
  // A turn that brings the sound round from abeam to straight behind over
  // four ticks' placements, one a block, then holds it there.
  const float amounts[] = {0.25f, 0.5f, 0.75f, 1.0f, 1.0f};
  float was = 0;
  for (float amount : amounts) {
    mixer.SetBehind(c, amount);
    const Block b = Next();
    const float step = (amount - was) / kBlockFrames;
    for (std::size_t i = 0; i < kBlockFrames; ++i) {
      const float want = was + step * static_cast<float>(i + 1);
      ASSERT_NEAR(kLevel - b.L(i), want, 1e-5f)
          << "the amount runs straight from " << was << " to " << amount << ", frame " << i;
      ASSERT_EQ(b.L(i), b.R(i)) << "the cue leaves a centred sound centred, frame " << i;
    }
    EXPECT_NEAR(kLevel - b.L(0), was + step, 1e-6f) << "no jump where the block begins";
    was = amount;
  }
  EXPECT_NEAR(Next().L(0), -kLevel, 1e-6f) << "straight behind, only the dark copy sounds";
}

TEST_F(MixerTest, SoundStartedBehindIsDarkFromItsFirstSample) {
  const Sound readout = AmountReadout(4 * kBlockFrames);
  const Channel c = mixer.Alloc();
  mixer.SetBehind(c, 0.5f);
  mixer.Start(c, &readout);
  const Block b = Next();
  for (std::size_t i = 0; i < kBlockFrames; ++i) {
    ASSERT_NEAR(b.L(i), 0.0f, 1e-6f) << "the amount the channel holds at the start, no ramp in, frame " << i;
  }
}

TEST_F(MixerTest, SoundWithoutDarkCopyPlaysAsItIs) {
  const Channel c = mixer.Alloc();
  mixer.SetBehind(c, 1.0f);
  mixer.Start(c, &longSound);
  mixer.SetBehind(c, 0.7f);
  Next();
  EXPECT_EQ(Next().L(5), kLevel) << "a sound with nothing to darken into keeps its samples";
}

TEST_F(MixerTest, NewChannelIsNotBehind) {
  const Sound readout = AmountReadout(4 * kBlockFrames);
  const Channel old = mixer.Alloc();
  mixer.SetBehind(old, 1.0f);
  mixer.Stop(old);
  // Every place is taken once, so the old one comes round again.
  std::vector<Channel> all;
  for (int i = 0; i < kMaxChannels; ++i) all.push_back(mixer.Alloc());
  const Channel c = all.back();
  mixer.Start(c, &readout);
  EXPECT_EQ(Next().L(0), kLevel) << "an allocation forgets the amount of the place's earlier life";
}

}  // namespace
}  // namespace platform::test
