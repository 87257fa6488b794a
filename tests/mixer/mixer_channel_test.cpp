// The life of a channel: allocation, start, the end of its sound, stop and
// reuse, the channel limit and plain plays.
#include <set>

#include "mix_fixture.h"

namespace platform::test {
namespace {

// A fresh channel must start silent and not playing, and once started it must use volume 1 and pan
// 0, so both sides of the first frame carry longSound at kLevel.
TEST_F(MixerTest, NewChannelIsSilentNotPlayingCentredAtFullVolume) {
  const Channel c = mixer.Alloc();
  ASSERT_NE(c, kNoChannel) << "a fresh mixer has channels to give";
  EXPECT_EQ(mixer.Playing(c), 0) << "a channel never started doesn't play";
  // Next() is called before Start, so any sound in this block would come from the allocation
  // alone.
  EXPECT_TRUE(Next().Silent()) << "a new channel makes no sound";
  mixer.Start(c, &longSound);
  const Block b = Next();
  EXPECT_FLOAT_EQ(b.L(0), kLevel) << "volume 1 and pan 0 until told otherwise: full on the left";
  EXPECT_FLOAT_EQ(b.R(0), kLevel) << "and full on the right";
}

// Each of the kMaxChannels places is allocated, given pan -1 and volume 0.2, then released by
// Stop. So the next Alloc has to reuse one of them, whatever order places are handed out in.
TEST_F(MixerTest, ReusedChannelStartsCentredAtFullVolumeAgain) {
  for (int i = 0; i < kMaxChannels; ++i) {
    const Channel c = mixer.Alloc();
    mixer.SetPan(c, -1.0f);
    mixer.SetVolume(c, 0.2f);
    mixer.Stop(c);
  }
  const Channel c = mixer.Alloc();  // every channel has been placed and released once
  mixer.Start(c, &longSound);
  const Block b = Next();
  // A leftover pan of -1 would put 0 on the right, and a leftover volume of 0.2 would give 0.2 *
  // kLevel, so either one fails this check.
  EXPECT_FLOAT_EQ(b.R(0), kLevel) << "an earlier owner's pan and volume don't survive the release";
}

TEST_F(MixerTest, PlaysFromStartUntilItsLastSampleIsMixed) {
  // Two full blocks plus 88 frames: the third block holds the tail in frames 0 to 87 and must be
  // zero from frame 88 on.
  const Sound snd = ConstantMono(2 * kBlockFrames + 88);
  const Channel c = mixer.Alloc();
  mixer.Start(c, &snd);
  EXPECT_NE(mixer.Playing(c), 0) << "plays from the moment Start returns, before any mixing";
  Next();
  Next();
  EXPECT_NE(mixer.Playing(c), 0) << "88 frames are still to be mixed";
  const Block last = Next();
  EXPECT_EQ(mixer.Playing(c), 0) << "the block holding the last sample ends the play";
  EXPECT_FLOAT_EQ(last.L(87), kLevel) << "the last sample is mixed";
  EXPECT_EQ(last.L(88), 0.0f) << "nothing after the last sample: a sound plays once";
  EXPECT_TRUE(Next().Silent()) << "an ended sound doesn't start over";
}

TEST_F(MixerTest, EndedChannelStaysAllocatedUntilStopped) {
  // Ten frames end well inside the first block, so the sound has ended by the assert below while
  // the channel is still held.
  const Sound blip = ConstantMono(10);
  const Channel c = mixer.Alloc();
  mixer.Start(c, &blip);
  Next();
  ASSERT_EQ(mixer.Playing(c), 0) << "the blip has ended";
  std::set<Channel> others;
  // This drains every free place until Alloc returns kNoChannel. If the ended channel had been
  // released, it would turn up in others.
  for (Channel o = mixer.Alloc(); o != kNoChannel; o = mixer.Alloc()) others.insert(o);
  EXPECT_EQ(others.count(c), 0u) << "the layer doesn't release a channel whose sound ended";
  EXPECT_EQ(others.size(), static_cast<std::size_t>(kMaxChannels - 1)) << "every other channel could be had";
}

TEST_F(MixerTest, StopSilencesWithinTheNextBlock) {
  const Channel c = mixer.Alloc();
  mixer.Start(c, &longSound);
  Next();
  mixer.Stop(c);
  EXPECT_EQ(mixer.Playing(c), 0) << "not playing from the moment Stop returns";
  const Block fade = Next();
  // The fade is judged only by the block's last frame against 0.01 and against its first frame,
  // not frame by frame.
  EXPECT_LT(fade.L(kBlockFrames - 1), 0.01f) << "the stop fades to nothing within one block";
  EXPECT_LE(fade.L(kBlockFrames - 1), fade.L(0)) << "and only goes down";
  EXPECT_TRUE(Next().Silent()) << "a stopped channel is silent after the fade";
}

TEST_F(MixerTest, SoundStoppedBeforeItsFirstBlockIsNeverHeard) {
  const Channel c = mixer.Alloc();
  mixer.Start(c, &longSound);
  // Stop follows Start before any Next, so the mixer never took up the sound at all.
  mixer.Stop(c);
  EXPECT_TRUE(Next().Silent()) << "not even a fade of a sound that never began";
}

TEST_F(MixerTest, StoppedChannelIgnoresPanAndVolume) {
  // A stopped channel's own sound is silent anyway; what a stale handle could
  // still reach is the sound of its place's next owner. With every place
  // taken, one of them is that owner, whatever the order in which places are
  // handed out: each at an equal share of the level, centred.
  const Channel stale = mixer.Alloc();
  mixer.Start(stale, &longSound);
  Next();
  mixer.Stop(stale);
  // kMaxChannels centred sounds, each at volume 1/kMaxChannels, sum to kLevel on each side. Any
  // gain that leaks from the stale handle moves the total off that value.
  constexpr float kShare = 1.0f / kMaxChannels;
  for (int i = 0; i < kMaxChannels; ++i) {
    const Channel c = mixer.Alloc();
    ASSERT_NE(c, kNoChannel) << "every place can be had again";
    mixer.SetVolume(c, kShare);
    mixer.Start(c, &longSound);
  }
  // This block takes up all the starts. Gains set before Start apply from the first sample, so
  // nothing ramps here.
  Next();
  mixer.SetVolume(stale, 1.0f);
  mixer.SetPan(stale, 0.3f);
  // This would be the ramp block if the stale handle's volume or pan had reached the new owner.
  // The block read next would then be steady at the wrong gains.
  Next();
  const Block b = Next();
  EXPECT_NEAR(b.L(0), kLevel, 1e-4f) << "the stopped channel's volume reaches no sound of its place's next owner";
  EXPECT_FLOAT_EQ(b.L(0), b.R(0)) << "nor does its pan";
  EXPECT_EQ(mixer.Playing(stale), 0) << "nor do they make it play";
}

TEST_F(MixerTest, SecondStopIsHarmless) {
  const Channel c = mixer.Alloc();
  mixer.Start(c, &longSound);
  mixer.Stop(c);
  mixer.Stop(c);
  std::set<Channel> got;
  for (int i = 0; i < kMaxChannels; ++i) {
    const Channel o = mixer.Alloc();
    ASSERT_NE(o, kNoChannel) << "all channels are free again";
    // `insert` returns false in `.second` for a channel already in the set, so a place freed twice
    // shows up here as a repeat.
    EXPECT_TRUE(got.insert(o).second) << "channel " << o << " was handed out twice: released twice";
  }
  EXPECT_EQ(mixer.Alloc(), kNoChannel) << "a double stop made no extra channel";
}

TEST_F(MixerTest, NullSoundNeverPlays) {
  const Channel c = mixer.Alloc();
  // A null sound stands for one that failed to load. Start must accept it and leave the channel
  // not playing.
  mixer.Start(c, nullptr);
  EXPECT_EQ(mixer.Playing(c), 0) << "a sound that failed to load plays nothing";
  EXPECT_TRUE(Next().Silent()) << "and is not heard";
  mixer.PlayPlain(nullptr);
  EXPECT_TRUE(Next().Silent()) << "nor when played plainly";
}

TEST_F(MixerTest, NullSoundCutsOffTheChannelsSound) {
  const Channel c = mixer.Alloc();
  mixer.Start(c, &longSound);
  Next();
  // Restarting with null must also drop the sound already running on the channel, not just refuse
  // to start a new one.
  mixer.Start(c, nullptr);
  EXPECT_EQ(mixer.Playing(c), 0) << "the channel now holds nothing to play";
  EXPECT_TRUE(Next().Silent()) << "the earlier sound is replaced, not left running unseen";
}

TEST_F(MixerTest, RestartPlaysFromTheBeginning) {
  // The first block plays frames 0 to kBlockFrames-1. After the restart, the second block plays
  // those frames again, so the 10-frame tail lands at frames 0 to 9 of the third block, with L(9)
  // the last sample.
  const Sound snd = ConstantMono(kBlockFrames + 10);
  const Channel c = mixer.Alloc();
  mixer.Start(c, &snd);
  Next();
  mixer.Start(c, &snd);
  Next();
  EXPECT_NE(mixer.Playing(c), 0) << "a second start begins the sound again";
  EXPECT_FLOAT_EQ(Next().L(9), kLevel) << "so its tail is heard one block later than the first time";
}

TEST_F(MixerTest, NoChannelBeyondTheLimitAndItIgnoresEverything) {
  std::vector<Channel> all;
  for (int i = 0; i < kMaxChannels; ++i) {
    all.push_back(mixer.Alloc());
    ASSERT_NE(all.back(), kNoChannel) << "channel " << i << " of " << kMaxChannels << " can be had";
  }
  const Channel none = mixer.Alloc();
  // Every place is held by all, so this allocation must fail. The calls below on kNoChannel must
  // each do nothing.
  ASSERT_EQ(none, kNoChannel) << "the 4096th allocation finds nothing left";
  mixer.SetPan(none, 1.0f);
  mixer.SetVolume(none, 1.0f);
  mixer.Start(none, &longSound);
  EXPECT_EQ(mixer.Playing(none), 0) << "kNoChannel never plays";
  mixer.Stop(none);
  EXPECT_TRUE(Next().Silent()) << "a start on kNoChannel is not heard";
  EXPECT_EQ(mixer.Alloc(), kNoChannel) << "stopping kNoChannel frees nothing";

  // Any held channel will do. The index only has to be below kMaxChannels.
  mixer.Stop(all[1234]);
  EXPECT_NE(mixer.Alloc(), kNoChannel) << "a stopped channel's place can be had again";
}

// Every channel but one is held, so the next allocation takes the very place
// that the stale channel had.
TEST_F(MixerTest, StaleChannelDoesNotReachTheSoundThatHasItsPlaceNow) {
  // A hundred blocks is long enough that the plain sound is still playing in the block checked
  // below.
  const Sound plainSound = ConstantMono(100 * kBlockFrames);
  enum class Now { kPositional, kPlain };
  for (const Now now : {Now::kPositional, Now::kPlain}) {
    // Each case uses its own Mixer, so the places it holds don't carry over from one case to the
    // next.
    Mixer m;
    // With every place but one held, the stale channel gets the last free place. After Stop, that
    // place is the only one Alloc or PlayPlain can take.
    for (int i = 0; i < kMaxChannels - 1; ++i) ASSERT_NE(m.Alloc(), kNoChannel);
    const Channel stale = m.Alloc();
    m.Start(stale, &longSound);
    m.Stop(stale);
    Channel fresh = kNoChannel;
    if (now == Now::kPositional) {
      fresh = m.Alloc();
      ASSERT_NE(fresh, kNoChannel) << "the stale channel's place is free again";
      m.Start(fresh, &longSound);
    } else {
      // A plain play also takes a channel, so here it occupies the stale channel's old place.
      m.PlayPlain(&plainSound);
    }
    // A fallen zombie's breath, say, stopped a second time and touched again.
    m.SetVolume(stale, 0.0f);
    m.SetPan(stale, 1.0f);
    m.Start(stale, nullptr);
    m.Stop(stale);
    EXPECT_EQ(m.Playing(stale), 0) << "the stale channel doesn't play";
    if (fresh != kNoChannel) {
      EXPECT_NE(m.Playing(fresh), 0) << "the newer sound still plays";
    }
    // Two floats per frame: out[0] and out[1] are the left and right of the second block's first
    // frame.
    std::vector<float> out(2 * kBlockFrames);
    m.Mix(out.data(), kBlockFrames);  // the stale stop's fade, if it had reached the place
    m.Mix(out.data(), kBlockFrames);
    EXPECT_FLOAT_EQ(out[0], kLevel) << (now == Now::kPlain ? "plain" : "positional")
                                    << " sound: full level on the left, untouched by the stale channel";
    EXPECT_FLOAT_EQ(out[1], kLevel) << "and on the right";
    // In the plain case the plain play still holds the place, so no place is left to allocate.
    EXPECT_EQ(m.Alloc(), kNoChannel) << "the stale stop freed no place";
  }
}

// The output went away and nothing mixes: the game learns that every sound
// ended, and none of them may sound on the output that comes next.
TEST_F(MixerTest, SoundsEndedWhenTheOutputWentAwayStayEnded) {
  const Channel heard = mixer.Alloc();
  mixer.Start(heard, &longSound);
  Next();
  const Channel pending = mixer.Alloc();
  // Started but not yet mixed, so EndAll has to end a sound that no block has taken up yet.
  mixer.Start(pending, &longSound);  // not yet taken up by a block
  mixer.PlayPlain(&longSound);
  mixer.EndAll();
  EXPECT_EQ(mixer.Playing(heard), 0) << "a sound that was being heard has ended";
  EXPECT_EQ(mixer.Playing(pending), 0) << "a sound started just before has ended too";
  EXPECT_TRUE(Next().Silent()) << "none of them plays on the next output";
  mixer.Start(pending, &longSound);
  // Only pending is restarted. A level of exactly kLevel also shows that the heard and plain
  // sounds stayed ended.
  EXPECT_FLOAT_EQ(Next().L(0), kLevel) << "a start after it plays as ever";
}

TEST_F(MixerTest, ForeignChannelNumbersAreIgnored) {
  // These lie below zero, at the limit, and far beyond it. None of them was ever returned by
  // Alloc.
  for (const Channel c : {-7, kMaxChannels, 100000}) {
    mixer.Start(c, &longSound);
    EXPECT_EQ(mixer.Playing(c), 0) << "channel " << c << " was never handed out";
    mixer.Stop(c);
  }
  EXPECT_TRUE(Next().Silent()) << "nothing outside the channel array sounds";
  // Only one channel has been allocated in this test, so given is never a number that Alloc
  // returned.
  const Channel given = mixer.Alloc() + 1;
  mixer.Start(given, &longSound);
  EXPECT_EQ(mixer.Playing(given), 0) << "a channel that isn't allocated ignores a start";
}

TEST_F(MixerTest, PlainPlayIsCentredAtFullLevelAndFreesItsChannel) {
  // The first block plays frames 0 to kBlockFrames-1, and the remaining 5 frames end the sound in
  // the second block.
  const Sound snd = ConstantMono(kBlockFrames + 5);
  mixer.PlayPlain(&snd);
  const Block b = Next();
  EXPECT_FLOAT_EQ(b.L(0), kLevel) << "full volume, centred: left";
  EXPECT_FLOAT_EQ(b.R(0), kLevel) << "full volume, centred: right";

  int free = 0;
  std::vector<Channel> taken;
  // While the plain sound plays it holds one place, so draining Alloc yields one fewer than the
  // limit.
  for (Channel c = mixer.Alloc(); c != kNoChannel; c = mixer.Alloc()) taken.push_back(c);
  EXPECT_EQ(taken.size(), static_cast<std::size_t>(kMaxChannels - 1)) << "the playing plain sound holds one channel";
  // The drained channels are released so the count below sees them free again. Only the plain
  // play's place depends on the sound ending.
  for (Channel c : taken) mixer.Stop(c);

  Next();  // the sound's end
  for (Channel c = mixer.Alloc(); c != kNoChannel; c = mixer.Alloc()) ++free;
  EXPECT_EQ(free, kMaxChannels) << "the channel of an ended plain sound is given back";
}

TEST_F(MixerTest, PlainPlaysOverlap) {
  mixer.PlayPlain(&longSound);
  mixer.PlayPlain(&longSound);
  // Two overlapping plays of longSound at frame 0 must sum to twice kLevel, not replace each
  // other.
  EXPECT_FLOAT_EQ(Next().L(0), 2 * kLevel) << "each plain play takes a channel of its own";
}

}  // namespace
}  // namespace platform::test
