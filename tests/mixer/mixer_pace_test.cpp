// The whole mix's pause and master volume, and the stop of every channel:
// ramped across one block, the paused voices held where they stand, and the
// game thread and the audio thread meeting on atomics alone.
#include <cmath>
#include <vector>

#include "mix_fixture.h"

namespace platform::test {
namespace {

// A mono sound whose every frame tells its own place: frame i holds i + 1.
Sound Counting(std::size_t frames) {
  Sound s;
  s.channels = 1;
  for (std::size_t i = 0; i < frames; ++i) s.samples.push_back(static_cast<int16_t>(i + 1));
  return s;
}

// The place in the counting sound that an output sample at full gain shows.
long FrameOf(float sample) { return std::lround(sample * 32768.0f) - 1; }

TEST_F(MixerTest, APauseFadesOutInOneBlockHoldsEveryVoiceAndGoesOnFromThere) {
  const Sound counting = Counting(20 * kBlockFrames);
  const Channel c = mixer.Alloc();
  mixer.Start(c, &counting);
  Next();
  mixer.SetPaused(true);
  const Block fade = Next();
  const float step = -1.0f / kBlockFrames;
  for (std::size_t i = 0; i < kBlockFrames; ++i) {
    const float sample = static_cast<float>(kBlockFrames + i + 1) / 32768.0f;
    ASSERT_NEAR(fade.L(i), sample * (1.0f + step * static_cast<float>(i + 1)), 1e-7f) << "a straight fade, frame " << i;
  }
  EXPECT_EQ(fade.L(kBlockFrames - 1), 0.0f) << "silent at the block's end";
  for (int b = 0; b < 5; ++b) {
    EXPECT_TRUE(Next().Silent()) << "paused block " << b;
    EXPECT_EQ(mixer.Playing(c), 1) << "a held sound still plays";
  }
  mixer.SetPaused(false);
  const Block back = Next();
  EXPECT_NEAR(back.L(0), static_cast<float>(2 * kBlockFrames + 1) / 32768.0f / kBlockFrames, 1e-9f)
      << "the fade-in starts from the frame after the fade-out's last";
  const Block steady = Next();
  EXPECT_EQ(FrameOf(steady.L(0)), 3 * kBlockFrames) << "nothing skipped, nothing played twice";
  EXPECT_EQ(FrameOf(steady.R(kBlockFrames - 1)), 4 * kBlockFrames - 1);
}

TEST_F(MixerTest, WhilePausedStartsAndStopsWaitForTheLift) {
  const Channel playing = mixer.Alloc();
  mixer.Start(playing, &longSound);
  mixer.SetPaused(true);
  Next();
  const Channel fresh = mixer.Alloc();
  mixer.Start(fresh, &longSound);
  mixer.Stop(playing);
  EXPECT_TRUE(Next().Silent()) << "the fresh sound waits";
  EXPECT_EQ(mixer.Playing(fresh), 1);
  mixer.SetPaused(false);
  Next();
  const Block b = Next();
  for (std::size_t i = 0; i < kBlockFrames; ++i) {
    ASSERT_NEAR(b.L(i), kLevel, 1e-6f) << "the fresh sound alone, the stopped one gone, frame " << i;
  }
}

struct MasterCase {
  float to;
  const char* what;
};

class MasterVolumeTest : public MixerTest, public ::testing::WithParamInterface<MasterCase> {};

TEST_P(MasterVolumeTest, RampsAcrossOneBlockThenScalesEverySound) {
  const MasterCase& k = GetParam();
  const Sound stereo = ConstantStereo(20 * kBlockFrames, kHalf, -kHalf);
  const Channel a = mixer.Alloc();
  mixer.Start(a, &longSound);
  const Channel b = mixer.Alloc();
  mixer.SetVolume(b, 0.5f);
  mixer.Start(b, &stereo);
  mixer.PlayPlain(&longSound);
  // Left: two mono sounds and half the stereo one's left; right: the same
  // with the stereo one's right, which is negative.
  const float left = 2 * kLevel + 0.5f * kLevel, right = 2 * kLevel - 0.5f * kLevel;
  Next();
  mixer.SetMaster(k.to);
  const Block ramp = Next();
  const float step = (k.to - 1.0f) / kBlockFrames;
  for (std::size_t i = 0; i < kBlockFrames; ++i) {
    const float g = 1.0f + step * static_cast<float>(i + 1);
    ASSERT_NEAR(ramp.L(i), left * g, 1e-5f) << k.what << ": frame " << i;
    ASSERT_NEAR(ramp.R(i), right * g, 1e-5f) << k.what << ": frame " << i;
  }
  const Block after = Next();
  for (std::size_t i = 0; i < kBlockFrames; ++i) {
    ASSERT_NEAR(after.L(i), left * k.to, 1e-6f) << k.what << ": steady, frame " << i;
    ASSERT_NEAR(after.R(i), right * k.to, 1e-6f) << k.what << ": steady, frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MasterVolumeTest,
                         ::testing::Values(MasterCase{1.0f, "full level leaves the mix as it is"},
                                           MasterCase{0.70794578f, "3 dB down"},
                                           MasterCase{0.031622777f, "30 dB down"}));

TEST(MixerFullMasterTest, BackAtFullLevelTheMixIsTheVoicesSumToTheBit) {
  const Sound odd = ConstantMono(8 * kBlockFrames, 12345);
  Mixer touched, untouched;
  std::vector<float> a(2 * kBlockFrames), b(2 * kBlockFrames);
  for (Mixer* m : {&touched, &untouched}) {
    const Channel c = m->Alloc();
    m->SetVolume(c, 0.3f);
    m->SetPan(c, 0.4f);
    m->Start(c, &odd);
  }
  for (int block = 0; block < 6; ++block) {
    if (block == 1) touched.SetMaster(0.5f);
    if (block == 3) touched.SetMaster(1.0f);
    touched.Mix(a.data(), kBlockFrames);
    untouched.Mix(b.data(), kBlockFrames);
  }
  EXPECT_EQ(a, b) << "the same samples as a mixer whose level was never changed";
  EXPECT_NE(a[0], 0.0f);
}

TEST_F(MixerTest, StopAllEndsEveryChannelPlainPlaysIncluded) {
  std::vector<Channel> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(mixer.Alloc());
    mixer.Start(held.back(), &longSound);
  }
  const Channel idle = mixer.Alloc();  // allocated, never started
  mixer.PlayPlain(&longSound);
  Next();
  mixer.StopAll();
  for (const Channel c : held) EXPECT_EQ(mixer.Playing(c), 0);
  Next();  // the stops' fade
  EXPECT_TRUE(Next().Silent()) << "the plain play stopped too";
  mixer.Stop(idle);  // a stale handle now: no effect
  int free = 0;
  for (Channel c = mixer.Alloc(); c != kNoChannel; c = mixer.Alloc()) ++free;
  EXPECT_EQ(free, kMaxChannels) << "every channel came back";
}

// The game thread pauses, lifts, sets the master volume and starts sounds
// while the audio thread mixes: built with ThreadSanitizer this shows any
// unsynchronised access; in every build, that no sound is lost or stuck.
TEST(MixerPaceStressTest, PauseAndMasterFromTheGameThreadWhileTheAudioThreadMixes) {
  Mixer mixer;
  const Sound shortSound = ConstantMono(3 * kBlockFrames);
  AudioThread audio(mixer);
  std::vector<Channel> started;
  for (int i = 0; i < 4000; ++i) {
    if (i % 100 == 0) audio.AwaitBlock();
    mixer.SetPaused(i % 7 < 3);
    mixer.SetMaster(static_cast<float>(std::pow(10.0, -3.0 * (i % 11) / 20.0)));
    if (i % 5 == 0) {
      const Channel c = mixer.Alloc();
      mixer.Start(c, &shortSound);
      started.push_back(c);
    }
    if (i % 13 == 0) mixer.PlayPlain(&shortSound);
    if (i % 997 == 0) mixer.StopAll();
  }
  mixer.SetPaused(false);
  mixer.SetMaster(1.0f);
  audio.End();
  std::vector<float> out(2 * kBlockFrames);
  for (int b = 0; b < 6; ++b) mixer.Mix(out.data(), kBlockFrames);
  for (const Channel c : started) EXPECT_EQ(mixer.Playing(c), 0) << "channel " << c << " held for ever";
  for (const float x : out) ASSERT_EQ(x, 0.0f);
}

}  // namespace
}  // namespace platform::test
