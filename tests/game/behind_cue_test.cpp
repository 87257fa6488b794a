// The behind cue: how far behind the placement says a sound lies, and the key
// that switches the cue.
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

// Turns the table's degrees into the radians that std::cos and std::sin take.
constexpr double kDeg = 3.14159265358979323846 / 180;

// One row of the table; the expected amount is -cos(bearing) clamped at 0, so bearing 135 gives
// 0.70710678, while bearing 89 gives about -0.017 and is expected as 0.
struct BehindCase {
  const char* what;
  float heading;  // the listener's, at the origin
  float bearing;  // of the source, from the heading; growing to the right
  float amount;   // -cos(bearing) where it is above 0
};

class BehindTest : public GameTest, public ::testing::WithParamInterface<BehindCase> {
 protected:
  // A source 100 units away at the case's bearing; the channel as placed.
  const FakeChannel& Placed() {
    // Puts the source at angle heading + bearing from +x, so heading 30 with bearing -135 lands at
    // -105; +y lies to the right at heading 0, matching a bearing that grows to the right.
    const BehindCase& c = GetParam();
    ears.a = c.heading;
    src.x = static_cast<float>(100 * std::cos((c.heading + c.bearing) * kDeg));
    src.y = static_cast<float>(100 * std::sin((c.heading + c.bearing) * kDeg));
    // Volume 1 with e 200 at distance 100 should place at exp(-100/200) = exp(-0.5), which the
    // cue-on test checks is unchanged by the cue.
    src.Play(&snd, 1, 200);
    // Play opens a fresh fake channel, so the newest one is this source's.
    return pf.chans.back();
  }

  TPos src;
  platform::Sound snd;
};

TEST_P(BehindTest, PlacementSaysHowFarBehindWhileTheCueIsOn) {
  const BehindCase& c = GetParam();
  // Set directly on the listener rather than by B, so only the placement is under test.
  g.listener.cue = 1;
  const FakeChannel& ch = Placed();
  EXPECT_NEAR(ch.behind, c.amount, 1e-5) << c.what;
  EXPECT_GE(ch.behind, 0.0f) << c.what << ": never below 0";
  // The pan follows sin(bearing): 90 gives 1, 270 and -90 give -1, and 180 gives 0 like straight
  // ahead.
  EXPECT_NEAR(ch.pan, std::sin(c.bearing * kDeg), 1e-5) << c.what << ": the pan is as without the cue";
  EXPECT_NEAR(ch.vol, std::exp(-0.5), 1e-6) << c.what << ": the volume is as without the cue";
}

TEST_P(BehindTest, PlacementSaysNothingBehindWhileTheCueIsOff) {
  const FakeChannel& ch = Placed();
  EXPECT_EQ(ch.behind, 0.0f) << GetParam().what << ": the cue is off at the start";
}

// The out-of-range rows check reduction: heading 750 with bearing 180 is 930, which is 210 after
// two turns, straight behind; -725 + 10 is -715, which is 5, ahead.
INSTANTIATE_TEST_SUITE_P(
    Table, BehindTest,
    ::testing::Values(BehindCase{"straight ahead", 0, 0, 0}, BehindCase{"just ahead of abeam right", 0, 89, 0},
                      BehindCase{"abeam right", 0, 90, 0}, BehindCase{"just behind abeam right", 0, 91, 0.017452406f},
                      BehindCase{"behind on the right", 0, 135, 0.70710678f}, BehindCase{"straight behind", 0, 180, 1},
                      BehindCase{"abeam left, as 270", 0, 270, 0}, BehindCase{"abeam left, as -90", 0, -90, 0},
                      BehindCase{"behind on the left", 30, -135, 0.70710678f},
                      BehindCase{"straight behind, a heading beyond 360", 750, 180, 1},
                      BehindCase{"straight behind, a bearing beyond 360", 20, 540, 1},
                      BehindCase{"ahead, a heading below -360", -725, 10, 0}));

class BehindKeyTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartPlayerOnly();
    // The player is placed at the origin facing heading 0, so x = -100 is 100 units straight
    // behind, where the amount is 1.
    src.x = -100;  // straight behind the player at heading 0
    // 48000 samples, a second at the 48 samples a millisecond the upkeep tests use, so the sound
    // is still playing when the ticks re-place it.
    snd.samples.assign(48000, 0);
    src.Play(&snd, 1, 200);
  }
  // keyHits counts the presses the next pass sees, so two presses in one count reach the game
  // within a single tick.
  void PressB(int presses = 1) {
    pf.keyHits[platform::kKeyB] = presses;
    Tick();
  }
  float Behind() const { return pf.chans.back().behind; }

  TPos src;
  platform::Sound snd;
};

TEST_F(BehindKeyTest, BSwitchesTheCueAndSaysSo) {
  Tick();
  EXPECT_EQ(Behind(), 0.0f) << "off at the start";
  EXPECT_TRUE(pf.said.empty()) << "nothing is said until B is pressed";
  PressB();
  EXPECT_EQ(Behind(), 1.0f) << "on from the pass of the press: the playing sound behind darkens";
  PressB();
  EXPECT_EQ(Behind(), 0.0f) << "a second press switches it off, for sounds already playing too";
  PressB(2);
  EXPECT_EQ(Behind(), 0.0f) << "two presses within a tick switch it on and off again";
  // Four presses give three messages: the tick that took two presses answers once, with the state
  // it ends in.
  EXPECT_EQ(pf.said, (std::vector<std::string>{"behind cue on", "behind cue off", "behind cue off"}))
      << "every press is answered with the state it leaves";
}

}  // namespace
