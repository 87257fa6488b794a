// The game thread and the audio thread at full tilt on one mixer: built with
// ThreadSanitizer this shows any unsynchronised access, and in every build it
// shows sounds that get lost or stay playing for ever.
#include <random>
#include <vector>

#include "mix_fixture.h"

namespace platform::test {
namespace {

TEST(MixerStressTest, GameAndAudioThreadsNeverLoseOrStickASound) {
  Mixer mixer;
  std::vector<Sound> sounds = {ConstantMono(300), ConstantMono(1000), ConstantStereo(2000, kHalf, -kHalf),
                               ConstantMono(kBlockFrames)};
  sounds[1].dark.assign(sounds[1].samples.size(), -kHalf);  // one the behind cue darkens
  std::size_t longest = 0;
  for (const Sound& s : sounds) longest = std::max(longest, s.Frames());

  AudioThread audio(mixer);

  struct Held {
    Channel c;
    bool started;
  };
  std::vector<Held> held;
  std::mt19937 rng(20240611);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 40000; ++i) {
    if (i % 500 == 0) audio.AwaitBlock();
    const unsigned op = rng() % 8;
    if (op == 0 || held.empty()) {
      const Channel c = mixer.Alloc();
      ASSERT_NE(c, kNoChannel) << "far fewer channels are held than the limit";
      ASSERT_EQ(mixer.Playing(c), 0) << "a fresh channel doesn't play";
      held.push_back({c, false});
      continue;
    }
    const std::size_t k = rng() % held.size();
    Held& h = held[k];
    switch (op) {
      case 1:
        mixer.SetPan(h.c, unit(rng) * 2 - 1);
        mixer.SetBehind(h.c, unit(rng));
        break;
      case 2:
        mixer.SetVolume(h.c, unit(rng));
        break;
      case 3:
        mixer.Start(h.c, &sounds[rng() % sounds.size()]);
        h.started = true;
        break;
      case 4:
        if (!h.started) {
          ASSERT_EQ(mixer.Playing(h.c), 0) << "channel " << h.c << " plays though never started";
        }
        break;
      case 5:
        mixer.Stop(h.c);
        ASSERT_EQ(mixer.Playing(h.c), 0) << "a stop takes effect at once";
        mixer.Stop(h.c);
        held[k] = held.back();
        held.pop_back();
        break;
      case 6:
        if (rng() % 8 == 0) mixer.PlayPlain(&sounds[rng() % sounds.size()]);
        break;
      default:
        (void)mixer.Playing(h.c);
        break;
    }
  }
  audio.End();

  // Now alone on this thread: long enough mixing ends every sound.
  std::vector<float> out(2 * kBlockFrames);
  for (std::size_t b = 0; b <= longest / kBlockFrames + 1; ++b) mixer.Mix(out.data(), kBlockFrames);
  for (const Held& h : held) {
    EXPECT_EQ(mixer.Playing(h.c), 0) << "channel " << h.c << " still plays after every sound had time to end";
  }
  for (const float x : out) ASSERT_EQ(x, 0.0f) << "nothing sounds once every sound has ended";

  for (const Held& h : held) mixer.Stop(h.c);
  int free = 0;
  for (Channel c = mixer.Alloc(); c != kNoChannel; c = mixer.Alloc()) ++free;
  EXPECT_EQ(free, kMaxChannels) << "every plain play was reaped and no channel leaked";
}

}  // namespace
}  // namespace platform::test
