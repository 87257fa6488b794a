// Choosing an audio back end by name, and the fall-back to the silent "Null".
#include "platform/audio/backend_registry.h"

#include <gtest/gtest.h>

#include "platform/audio/null_backend.h"

namespace platform::test {
namespace {

// A back end that says when it is shut down.
class FakeBackend final : public AudioBackend {
 public:
  // Sets the flag on construction and clears it on destruction, so the fixture's flag shows
  // whether this back end exists right now.
  explicit FakeBackend(bool* alive) : alive_(alive) { *alive_ = true; }
  ~FakeBackend() override { *alive_ = false; }
  void PlaySound(const Sound*) override {}
  // A distinct value, so a test can tell that a call reached this back end and not Null.
  Channel AllocChannel() override { return 7; }
  void ChannelPan(Channel, float) override {}
  void ChannelVolume(Channel, float) override {}
  void ChannelPlay(Channel, const Sound*) override {}
  int ChannelPlaying(Channel) override { return 0; }
  void StopChannel(Channel) override {}

 private:
  bool* alive_;
};

class BackendRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each entry is a name, a check of whether the back end exists, and an opener; "Fake Out"
    // always exists and counts its opens.
    registry.Add({"Fake Out", [] { return true; },
                  [this](std::string*) -> std::unique_ptr<AudioBackend> {
                    ++fakeOpens;
                    return std::make_unique<FakeBackend>(&fakeAlive);
                  }});
    registry.Add({"Broken", [] { return true; },
                  [this](std::string* why) -> std::unique_ptr<AudioBackend> {
                    // Records whether the fake was still alive at the moment this opener ran,
                    // which shows whether the previous back end was shut down before the next
                    // opened.
                    fakeAliveWhenBrokenOpened = fakeAlive;
                    *why = "device busy";
                    return nullptr;
                  }});
    // Registered, yet its check says it doesn't exist.
    registry.Add({"Absent", [] { return false; }, [](std::string*) { return std::unique_ptr<AudioBackend>(); }});
  }

  // Tells the current back end's type from the reference Current returns.
  bool IsNull() { return dynamic_cast<NullBackend*>(&registry.Current()) != nullptr; }
  bool IsFake() { return dynamic_cast<FakeBackend*>(&registry.Current()) != nullptr; }

  // Why MakeCurrent left "Null" current; empty where it made the named one
  // current. It writes nothing itself: the platform tells the player.
  std::string MakeCurrent(const char* name) {
    ::testing::internal::CaptureStderr();
    std::string why;
    // Stderr is captured across this call so that any output from the registry fails the check
    // below.
    const bool made = registry.MakeCurrent(name, &why);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "the registry prints nothing";
    // Success and an empty reason must go together, either way round.
    EXPECT_EQ(made, why.empty()) << "a reason exactly where the back end was not made current: " << why;
    return why;
  }

  BackendRegistry registry;
  bool fakeAlive = false;
  bool fakeAliveWhenBrokenOpened = false;
  int fakeOpens = 0;
};

struct NameCase {
  // The name as given to Exists.
  const char* name;
  bool exists;
  // The message shown when the case fails.
  const char* why;
};

class BackendNameTest : public BackendRegistryTest, public ::testing::WithParamInterface<NameCase> {};

INSTANTIATE_TEST_SUITE_P(Table, BackendNameTest,
                         ::testing::Values(NameCase{"Null", true, "Null is always registered"},
                                           NameCase{"nULL", true, "letter case doesn't matter"},
                                           NameCase{"fake out", true, "names with spaces match in any case"},
                                           NameCase{"FAKE OUT", true, "upper case matches"},
                                           NameCase{"Fake", false, "a prefix is not the whole name"},
                                           NameCase{"Fake Outside", false, "a longer name is not the name"},
                                           NameCase{"Fake Out ", false, "a trailing space counts"},
                                           NameCase{"", false, "the empty name names nothing"},
                                           NameCase{"Absent", false, "a registered back end may say it doesn't exist"},
                                           NameCase{"Mixer", false, "nothing else is registered"}));

TEST_P(BackendNameTest, MatchesWholeNamesInAnyCase) {
  // Exists is asked with the name exactly as the table gives it, spaces and case included.
  EXPECT_EQ(registry.Exists(GetParam().name), GetParam().exists) << GetParam().why;
}

TEST_F(BackendRegistryTest, NullIsCurrentFromTheStart) {
  EXPECT_TRUE(IsNull()) << "before any choice the silent back end is current";
}

TEST_F(BackendRegistryTest, SuccessfulOpenReplacesNullQuietly) {
  EXPECT_EQ(MakeCurrent("fake OUT"), "") << "a back end that opens has nothing to say";
  EXPECT_TRUE(IsFake()) << "the named back end, found in any case, is current";
  // Reaching 7 proves that the fake, not Null, is answering.
  EXPECT_EQ(registry.Current().AllocChannel(), 7) << "calls reach the chosen back end";
}

TEST_F(BackendRegistryTest, FailedOpenFallsBackToNullWithItsReason) {
  EXPECT_EQ(MakeCurrent("Broken"), "device busy") << "the back end's own reason, for the platform to say";
  EXPECT_TRUE(IsNull()) << "the game plays on in silence";
}

TEST_F(BackendRegistryTest, UnknownNameFallsBackToNullAndSaysWhy) {
  const std::string why = MakeCurrent("Quadraphonic");
  // The reason must contain the requested name as it was given.
  EXPECT_NE(why.find("Quadraphonic"), std::string::npos) << "the reason names what was asked for: " << why;
  EXPECT_TRUE(IsNull()) << "an unknown name leaves the silent back end";
}

TEST_F(BackendRegistryTest, PreviousBackendIsShutDownBeforeTheNextOpens) {
  MakeCurrent("Fake Out");
  ASSERT_TRUE(fakeAlive) << "the fake is open";
  MakeCurrent("Broken");
  // Broken's opener saw the fake already destroyed.
  EXPECT_FALSE(fakeAliveWhenBrokenOpened) << "the old output is closed before the new one is opened";
  EXPECT_FALSE(fakeAlive) << "and stays closed when the new one fails";
  EXPECT_TRUE(IsNull()) << "Null takes over";
}

TEST_F(BackendRegistryTest, ChoosingAgainShutsDownAndReopens) {
  MakeCurrent("Fake Out");
  MakeCurrent("Null");
  EXPECT_FALSE(fakeAlive) << "making Null current shuts the fake down";
  EXPECT_TRUE(IsNull()) << "Null is current";
  MakeCurrent("Fake Out");
  // Two opens, because making Null current in between destroyed the first fake.
  EXPECT_EQ(fakeOpens, 2) << "each choice opens the back end afresh";
  EXPECT_TRUE(fakeAlive && IsFake()) << "the fake is current again";
}

}  // namespace
}  // namespace platform::test
