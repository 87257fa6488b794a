// The audio output going away in the middle of a game (headphones unplugged,
// a sound server restarted): the sounds that were playing end, and the
// default output is tried again, off the game thread, until it opens. While
// it is away the game plays on in silence and says so once; when it is back
// it says so, and what starts from then on plays.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "game/game.h"
#include "platform/audio/mixer_backend.h"
#include "tests/support/fake_platform.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Short, so a test waits out several tries; the game's own is a second.
constexpr platform::MixerBackend::Millis kRetry{30};

// What a test's stand-in output is doing, shared with the test. The tries
// come from the back end's reopening thread, so all of it is atomic.
struct DeviceState {
  std::atomic<platform::Mixer*> pulling{nullptr};  // the mixer it calls while open
  std::atomic<int> failures{0};                    // tries that fail before one opens; -1: none ever opens
  std::atomic<bool> lost{false};                   // the opened output has gone away
  std::atomic<bool> hang{false};                   // a try blocks until this is cleared
  std::atomic<int> opens{0}, tries{0};
  std::atomic<bool> freed{false};  // the back end let go of the output
};

class FakeDevice : public platform::OutputDevice {
 public:
  explicit FakeDevice(DeviceState* s) : s_(s) {}
  ~FakeDevice() override { s_->freed = true; }
  bool Open(platform::Mixer* mixer, std::string* why) override {
    ++s_->tries;
    while (s_->hang) std::this_thread::sleep_for(1ms);
    if (s_->failures != 0) {
      if (s_->failures > 0) --s_->failures;
      *why = "no output device";
      return false;
    }
    ++s_->opens;
    s_->lost = false;
    s_->pulling = mixer;
    return true;
  }
  bool Lost() override { return s_->lost; }
  void Close() override { s_->pulling = nullptr; }

 private:
  DeviceState* s_;
};

// The device vanishes: it pulls no more, and the next `failures` tries fail.
void Unplug(DeviceState* s, int failures) {
  s->pulling = nullptr;
  s->failures = failures;
  s->lost = true;
}

// What the device's thread would have mixed in ms.
void Pull(DeviceState* s, int ms) {
  platform::Mixer* m = s->pulling;
  if (!m) return;
  std::vector<float> out(2 * static_cast<std::size_t>(platform::kMixRate) * ms / 1000);
  m->Mix(out.data(), out.size() / 2);
}

platform::Sound Silence(int ms) {
  platform::Sound snd;
  snd.samples.assign(static_cast<std::size_t>(platform::kMixRate) * ms / 1000, 0);
  return snd;
}

// Whether a sound started now plays: the back end is live again.
bool Plays(platform::MixerBackend& b, const platform::Sound* snd) {
  const platform::Channel c = b.AllocChannel();
  b.ChannelPlay(c, snd);
  const bool playing = b.ChannelPlaying(c) == 1;
  b.StopChannel(c);
  return playing;
}

// The game thread's view, pass after pass, until a sound plays again.
bool AwaitBack(platform::MixerBackend& b, const platform::Sound* snd) {
  for (const auto end = Clock::now() + 5s; Clock::now() < end; std::this_thread::sleep_for(1ms)) {
    if (Plays(b, snd)) return true;
  }
  return false;
}

class DeviceRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    backend = platform::MixerBackend::Open(std::make_unique<FakeDevice>(&dev), &why, kRetry);
    ASSERT_TRUE(backend) << why;
  }
  // The output is freed on the reopening thread where a try was under way.
  void TearDown() override {
    backend.reset();
    for (const auto end = Clock::now() + 5s; !dev.freed && Clock::now() < end;) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(dev.freed) << "the output is closed and freed soon after the back end goes";
  }
  DeviceState dev;
  std::unique_ptr<platform::MixerBackend> backend;
  const platform::Sound longSound = Silence(5000);
};

TEST_F(DeviceRemovalTest, AnotherOutputTakesOverWithoutAWord) {
  const platform::Channel c = backend->AllocChannel();
  backend->ChannelPlay(c, &longSound);
  Pull(&dev, 100);
  ASSERT_EQ(backend->ChannelPlaying(c), 1) << "a five-second sound plays after 100 ms";
  Unplug(&dev, 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(backend->ChannelPlaying(c), 0) << "with its output gone it will never end on its own: it ends now";
  backend->StopChannel(c);
  EXPECT_TRUE(AwaitBack(*backend, &longSound)) << "new sounds play on the new output";
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "another output took over: nothing to say";
  EXPECT_EQ(dev.opens, 2) << "the default output was opened afresh, once";
}

// The states of a back end whose output fails some tries before it opens:
// playing, away (silent, saying so once, trying again every retry), back.
struct Comeback {
  int failures;
};

void PrintTo(const Comeback& c, std::ostream* os) { *os << c.failures << " failed tries"; }

class OutputComesBack : public DeviceRemovalTest, public ::testing::WithParamInterface<Comeback> {};

TEST_P(OutputComesBack, SilentWhileAwayTriedAgainAndHeardOnceBack) {
  const int failures = GetParam().failures;
  const platform::Channel c = backend->AllocChannel();
  backend->ChannelPlay(c, &longSound);
  Pull(&dev, 100);
  dev.hang = true;  // the first try holds on, so the state while away is seen
  Unplug(&dev, failures);
  ::testing::internal::CaptureStderr();
  const auto lostAt = Clock::now();
  EXPECT_EQ(backend->ChannelPlaying(c), 0) << "the sound that was playing has ended at once";
  backend->StopChannel(c);
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(Plays(*backend, &longSound)) << "away, as under Null, no channel plays";
    backend->PlaySound(&longSound);
  }
  const platform::Channel away = backend->AllocChannel();
  EXPECT_NE(away, platform::kNoChannel) << "channels are still given while away";
  backend->ChannelPlay(away, &longSound);
  dev.hang = false;
  ASSERT_TRUE(AwaitBack(*backend, &longSound)) << "the output opens after " << failures << " failed tries";
  const auto backAfter = Clock::now() - lostAt;
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(dev.tries, failures + 2) << "tried until it opened: the first opening and one a try after the loss";
  EXPECT_GE(backAfter, failures * kRetry) << "a retry's wait between the tries";
  EXPECT_EQ(backend->ChannelPlaying(away), 0) << "a sound started while away doesn't begin late on the new output";
  const std::string went = "earshot: running without sound: the audio output went away: no output device;";
  ASSERT_EQ(said.find(went), 0u) << "the player is told once why it went quiet: " << said;
  const std::size_t second = said.find('\n') + 1;
  EXPECT_EQ(said.substr(second), "earshot: sound is back: the audio output opened again\n")
      << "and once that it is back, on a line of its own: " << said;
  Pull(&dev, 100);
  const platform::Channel d = backend->AllocChannel();
  backend->ChannelPlay(d, &longSound);
  Pull(&dev, 100);
  EXPECT_EQ(backend->ChannelPlaying(d), 1) << "a sound started once back plays on";
  dev.lost = true;
  EXPECT_EQ(backend->ChannelPlaying(d), 0) << "and a second loss is noticed as the first";
  EXPECT_TRUE(AwaitBack(*backend, &longSound)) << "and the output comes back from it as well";
}

INSTANTIATE_TEST_SUITE_P(Tries, OutputComesBack, ::testing::Values(Comeback{1}, Comeback{4}),
                         [](const auto& info) { return "AfterFailing" + std::to_string(info.param.failures); });

TEST_F(DeviceRemovalTest, AnOutputThatNeverReturnsIsTriedOnInSilenceAndSaidOnce) {
  Unplug(&dev, -1);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(Plays(*backend, &longSound)) << "the loss is noticed";
  for (const auto end = Clock::now() + 5s; dev.tries < 5 && Clock::now() < end;) std::this_thread::sleep_for(1ms);
  EXPECT_GE(dev.tries, 5) << "tried again and again";
  EXPECT_FALSE(Plays(*backend, &longSound)) << "silent throughout";
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("earshot: running without sound: "), 0u) << "the player is told why it went quiet: " << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << "once, on one line: " << said;
}

TEST_F(DeviceRemovalTest, ATryThatHangsHoldsUpNeitherThePassesNorTheEnd) {
  dev.hang = true;
  Unplug(&dev, 0);
  ::testing::internal::CaptureStderr();
  const auto from = Clock::now();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(Plays(*backend, &longSound)) << "silent while the try hangs";
  EXPECT_LT(Clock::now() - from, 1s) << "the passes go on while the try hangs (bounds a stalled machine)";
  for (const auto end = Clock::now() + 5s; dev.tries < 2 && Clock::now() < end;) std::this_thread::sleep_for(1ms);
  ASSERT_EQ(dev.tries, 2) << "the try is under way";
  const auto ending = Clock::now();
  backend.reset();
  EXPECT_LT(Clock::now() - ending, 1s) << "the back end goes without waiting for the try (bounds a stalled machine)";
  EXPECT_FALSE(dev.freed) << "the output the try holds stays until the try returns";
  dev.hang = false;  // the try opens at last, after the game has let go
  for (const auto end = Clock::now() + 5s; !dev.freed && Clock::now() < end;) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(dev.freed) << "then it is freed";
  EXPECT_EQ(dev.pulling.load(), nullptr) << "closed first: nothing pulls from the freed mixer";
  ::testing::internal::GetCapturedStderr();
}

// The whole game on a platform whose sound goes through the back end.
class BackendPlatform : public FakePlatform {
 public:
  platform::AudioBackend* b = nullptr;
  platform::AudioBackend& Backend() override { return *b; }
};

TEST_F(DeviceRemovalTest, AGameWhoseOutputVanishesKeepsItsListShortAndItsChannels) {
  BackendPlatform pf;
  pf.b = backend.get();
  pf.soundMs = 3000;
  World g{pf};
  SetWorld(&g);
  Startup();
  pf.held = {platform::kKeyW};
  auto tick = [&] {
    Pass();
    Pull(&dev, pf.tickMs);
    pf.now += pf.tickMs;
  };
  for (int i = 0; i < 500; ++i) tick();
  ASSERT_FALSE(g.chns.empty()) << "three-second sounds are playing before the unplugging";
  Unplug(&dev, -1);
  ::testing::internal::CaptureStderr();
  tick();
  EXPECT_TRUE(g.chns.empty()) << "the first upkeep after the loss drops every sound that was playing";
  // Far longer than the channels would last if nothing were ever dropped.
  for (int i = 0; i < 20000; ++i) {
    tick();
    ASSERT_TRUE(g.chns.empty()) << "pass " << i << ": silent from now on, nothing stays listed";
  }
  dev.failures = 0;
  ASSERT_TRUE(AwaitBack(*backend, &longSound)) << "the output opens again";
  for (int i = 0; i < 500 && g.chns.empty(); ++i) tick();
  EXPECT_FALSE(g.chns.empty()) << "the walk's sounds play and are listed again once the output is back";
  ::testing::internal::GetCapturedStderr();
  SetWorld(nullptr);
}

}  // namespace
