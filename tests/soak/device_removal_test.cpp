// The audio output opened off the game thread from the start, and going away
// in the middle of a game (headphones unplugged, a sound server restarted):
// the sounds that were playing end, and the default output is tried again,
// off the game thread, until it opens. While it is away the game plays on in
// silence and the platform is told why, once; when it is back it is told so,
// and what starts from then on plays.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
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
// come from the output's owner thread, so all of it is atomic.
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

// Whether a channel's sound ends within moments: a lost output is seen by
// its owner within kWatch, and taken up by the next call.
bool EndsSoon(platform::MixerBackend& b, platform::Channel c) {
  for (const auto end = Clock::now() + 5s; Clock::now() < end; std::this_thread::sleep_for(1ms)) {
    if (b.ChannelPlaying(c) == 0) return true;
  }
  return false;
}

// Until the loss is taken up.
bool AwaitSilent(platform::MixerBackend& b, const platform::Sound* snd) {
  for (const auto end = Clock::now() + 5s; Clock::now() < end; std::this_thread::sleep_for(1ms)) {
    if (!Plays(b, snd)) return true;
  }
  return false;
}

// What the back end handed up for the player, one line each, in order.
class News {
 public:
  platform::NewsSink Sink() {
    return [this](platform::OutputNews what, const std::string& why) {
      static const char* const kNames[] = {"silent", "lost", "back"};
      std::lock_guard<std::mutex> lock(mutex_);
      said_.push_back(std::string(kNames[static_cast<int>(what)]) + (why.empty() ? "" : ": " + why));
    };
  }
  std::vector<std::string> Said() {
    std::lock_guard<std::mutex> lock(mutex_);
    return said_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> said_;
};

class DeviceRemovalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = std::make_unique<platform::MixerBackend>(std::make_unique<FakeDevice>(&dev), owner, news.Sink(), kRetry);
    ASSERT_TRUE(AwaitBack(*backend, &longSound)) << "the output opens on its owner";
    ASSERT_TRUE(news.Said().empty()) << "an output that opens at once is nothing to tell";
  }
  // The output is freed on the reopening thread where a try was under way.
  void TearDown() override {
    backend.reset();
    for (const auto end = Clock::now() + 5s; !dev.freed && Clock::now() < end;) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(dev.freed) << "the output is closed and freed soon after the back end goes";
  }
  DeviceState dev;
  News news;
  platform::OutputOwner owner;
  std::unique_ptr<platform::MixerBackend> backend;
  const platform::Sound longSound = Silence(5000);
};

TEST_F(DeviceRemovalTest, AnotherOutputTakesOverWithoutAWord) {
  const platform::Channel c = backend->AllocChannel();
  backend->ChannelPlay(c, &longSound);
  Pull(&dev, 100);
  ASSERT_EQ(backend->ChannelPlaying(c), 1) << "a five-second sound plays after 100 ms";
  Unplug(&dev, 0);
  EXPECT_TRUE(EndsSoon(*backend, c)) << "with its output gone it will never end on its own: it ends now";
  backend->StopChannel(c);
  EXPECT_TRUE(AwaitBack(*backend, &longSound)) << "new sounds play on the new output";
  EXPECT_TRUE(news.Said().empty()) << "another output took over: nothing to tell";
  EXPECT_EQ(dev.opens, 2) << "the default output was opened afresh, once";
}

TEST_F(DeviceRemovalTest, ASlowReopeningThatSucceedsIsNoNews) {
  dev.hang = true;
  Unplug(&dev, 0);
  ASSERT_TRUE(AwaitSilent(*backend, &longSound)) << "the loss is noticed";
  // The game thread's passes while the try holds on past the first try's patience.
  for (const auto end = Clock::now() + platform::MixerBackend::kPatience + 300ms; Clock::now() < end;) {
    EXPECT_FALSE(Plays(*backend, &longSound)) << "silent while the try holds on";
    std::this_thread::sleep_for(5ms);
  }
  dev.hang = false;
  ASSERT_TRUE(AwaitBack(*backend, &longSound)) << "then it opens";
  EXPECT_TRUE(news.Said().empty()) << "the player heard the sound go and come back: nothing to tell";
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
  const auto lostAt = Clock::now();
  EXPECT_TRUE(EndsSoon(*backend, c)) << "the sound that was playing has ended at once";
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
  EXPECT_EQ(dev.tries, failures + 2) << "tried until it opened: the first opening and one a try after the loss";
  EXPECT_GE(backAfter, failures * kRetry) << "a retry's wait between the tries";
  EXPECT_EQ(backend->ChannelPlaying(away), 0) << "a sound started while away doesn't begin late on the new output";
  EXPECT_EQ(news.Said(), (std::vector<std::string>{"lost: no output device", "back"}))
      << "the player is told once why it went quiet, with the try's reason, and once that it is back";
  Pull(&dev, 100);
  const platform::Channel d = backend->AllocChannel();
  backend->ChannelPlay(d, &longSound);
  Pull(&dev, 100);
  EXPECT_EQ(backend->ChannelPlaying(d), 1) << "a sound started once back plays on";
  dev.lost = true;
  EXPECT_TRUE(EndsSoon(*backend, d)) << "and a second loss is noticed as the first";
  EXPECT_TRUE(AwaitBack(*backend, &longSound)) << "and the output comes back from it as well";
}

INSTANTIATE_TEST_SUITE_P(Tries, OutputComesBack, ::testing::Values(Comeback{1}, Comeback{4}),
                         [](const auto& info) { return "AfterFailing" + std::to_string(info.param.failures); });

TEST_F(DeviceRemovalTest, AnOutputThatNeverReturnsIsTriedOnInSilenceAndSaidOnce) {
  Unplug(&dev, -1);
  EXPECT_TRUE(AwaitSilent(*backend, &longSound)) << "the loss is noticed";
  for (const auto end = Clock::now() + 5s; dev.tries < 5 && Clock::now() < end;) std::this_thread::sleep_for(1ms);
  EXPECT_GE(dev.tries, 5) << "tried again and again";
  EXPECT_FALSE(Plays(*backend, &longSound)) << "silent throughout";
  EXPECT_EQ(news.Said(), std::vector<std::string>{"lost: no output device"}) << "the player is told why, once";
}

TEST_F(DeviceRemovalTest, ATryThatHangsHoldsUpNeitherThePassesNorTheEnd) {
  dev.hang = true;
  Unplug(&dev, 0);
  ASSERT_TRUE(AwaitSilent(*backend, &longSound)) << "the loss is noticed";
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
}

// The first opening is a try like any after a loss: the back end is made at
// once and plays in silence until it opens; the player is told why once the
// first try fails or has taken longer than kPatience, and told again when it
// opens. Made with an output that fails `failures` tries and whose first try
// holds on for `hold`.
struct FirstOpening {
  const char* name;
  int failures;
  platform::MixerBackend::Millis hold;
  std::vector<std::string> said;
};

void PrintTo(const FirstOpening& f, std::ostream* os) { *os << f.name; }

class StartingOutput : public ::testing::TestWithParam<FirstOpening> {};

TEST_P(StartingOutput, MadeAtOnceSilentUntilItOpensAndToldWhy) {
  const FirstOpening& f = GetParam();
  DeviceState dev;
  dev.failures = f.failures;
  dev.hang = f.hold.count() > 0;
  News news;
  platform::OutputOwner owner;
  const platform::Sound snd = Silence(5000);
  const auto from = Clock::now();
  platform::MixerBackend backend(std::make_unique<FakeDevice>(&dev), owner, news.Sink(), kRetry);
  EXPECT_LT(Clock::now() - from, 500ms) << "made without waiting for the output (bounds a stalled machine)";
  // The game thread's passes, while the first try holds on.
  while (Clock::now() - from < f.hold) {
    EXPECT_FALSE(Plays(backend, &snd)) << "silent while the output isn't open";
    std::this_thread::sleep_for(5ms);
  }
  dev.hang = false;
  ASSERT_TRUE(AwaitBack(backend, &snd)) << "then it opens";
  EXPECT_EQ(dev.tries, f.failures + 1) << "tried until it opened";
  EXPECT_EQ(news.Said(), f.said) << "told why it was silent, and that the sound is back, where the wait was long";
}

INSTANTIATE_TEST_SUITE_P(
    Tries, StartingOutput,
    ::testing::Values(FirstOpening{"OpensAtOnce", 0, 0ms, {}},
                      FirstOpening{"FailsTwice", 2, 0ms, {"silent: no output device", "back"}},
                      FirstOpening{"HoldsOnPastPatience",
                                   0,
                                   platform::MixerBackend::kPatience + 300ms,
                                   {"silent: the audio output did not open within a second", "back"}},
                      FirstOpening{"HoldsOnThenFails",
                                   1,
                                   platform::MixerBackend::kPatience + 300ms,
                                   {"silent: the audio output did not open within a second", "back"}}),
    [](const auto& info) { return std::string(info.param.name); });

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
  ASSERT_TRUE(AwaitSilent(*backend, &longSound)) << "the loss is noticed";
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
  SetWorld(nullptr);
}

}  // namespace
