// Playing without a mouse: the arrows turn and walk, Space and Enter stand
// for the buttons, and H, R and F answer in words.
#include <cmath>
#include <functional>
#include <string>

#include "tests/game/game_fixture.h"

namespace {

using platform::kKeyEnter;
using platform::kKeyF;
using platform::kKeyH;
using platform::kKeyLeft;
using platform::kKeyR;
using platform::kKeyRight;
using platform::kKeySpace;
using platform::kMouseLeft;
using platform::kMouseRight;

class KeyboardPlayTest : public GameTest {
 protected:
  // The whole start-up runs, then the zombies are cleared and the player is put at the origin
  // facing 0, so the ticks below only see the keys a test sets.
  void SetUp() override {
    GameTest::SetUp();
    StartPlayerOnly();
  }
  TPlr& plr() { return *g.plr; }

  // One press of a key, answered in the tick it is asked.
  void Press(int key) {
    // The press is read by the very next pass, so its answer is already in pf.said when Press
    // returns.
    pf.keyHits[key] = 1;
    Tick();
  }
};

struct ArrowCase {
  const char* what;
  std::set<int> keys;
  int pixels;  // the mouse's motion in the same tick
  // The heading expected after one tick from a start of 10.
  float to;    // from heading 10
};

class ArrowTurnTest : public KeyboardPlayTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTurnTest, AnArrowTurnsOnePointEightDegreesATickIntoTheMouseSum) {
  const ArrowCase& c = GetParam();
  PlacePlayer(0, 0, 10);
  pf.held = c.keys;
  pf.mouseDx = c.pixels;
  Tick();
  // Sums the turn in double as the game is expected to, mouse pixels times 0.15 plus 1.8 for Right
  // minus 1.8 for Left; right with 10 pixels is 10 + 1.5 + 1.8 = 13.3, and Left against 12 pixels
  // is 10 + 1.8 - 1.8 = 10.
  const float want =
      static_cast<float>(10.0f + double{0.15f} * c.pixels +
                         1.8 * (static_cast<int>(c.keys.count(kKeyRight)) - static_cast<int>(c.keys.count(kKeyLeft))));
  // Exact equality holds the game to one rounding to float; the next line only checks the table's
  // value.
  EXPECT_EQ(plr().a, want) << c.what << ": one sum, rounded to a Float once";
  EXPECT_FLOAT_EQ(plr().a, c.to) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, ArrowTurnTest,
                         ::testing::Values(ArrowCase{"right", {kKeyRight}, 0, 11.8f},
                                           ArrowCase{"left", {kKeyLeft}, 0, 8.2f},
                                           ArrowCase{"both cancel", {kKeyLeft, kKeyRight}, 0, 10},
                                           ArrowCase{"right and the mouse right", {kKeyRight}, 10, 13.3f},
                                           ArrowCase{"left against the mouse right", {kKeyLeft}, 12, 10}));

TEST_F(KeyboardPlayTest, WithNoArrowHeldTheTurnIsTheMouseAloneToTheBit) {
  PlacePlayer(0, 0, 0.1f);
  pf.mouseDx = -7;
  Tick();
  // 0.1 + 0.15 × -7 = -0.95, with no arrow term adding any rounding.
  EXPECT_EQ(plr().a, static_cast<float>(0.1f + double{0.15f} * -7)) << "the mouse's sum, unchanged by the arrows";
}

TEST_F(KeyboardPlayTest, FiftyTicksOfAnArrowTurnNinetyDegrees) {
  pf.held = {kKeyRight};
  for (int i = 0; i < 50; ++i) Tick();
  // 50 ticks of 1.8 degrees make 90.
  EXPECT_NEAR(plr().a, 90, 1e-3) << "90 degrees a second at 50 ticks a second";
}

TEST_F(KeyboardPlayTest, TurningPastFortyFiveWithAnArrowMakesAFootstep) {
  pf.held = {kKeyLeft};
  int ticks = 0;
  // Turns left a tick at a time until a footstep starts, with a bound of 100 ticks so a missing
  // footstep fails the test rather than hanging it.
  while (Footsteps() == 0 && ticks < 100) {
    const float before = plr().a;
    Tick();
    ++ticks;
    if (Footsteps() == 0) {
      EXPECT_LE(std::fabs(plr().a), 45) << "no footstep while the turn is 45 or less";
    } else {
      EXPECT_GT(std::fabs(plr().a), 45) << "the footstep comes the tick the turn passes 45";
      EXPECT_LE(std::fabs(before), 45) << "and not a tick later";
    }
  }
  // At 1.8 degrees a tick, 25 ticks reach 45, which is not past it, and the 26th reaches 46.8.
  EXPECT_LE(ticks, 26) << "1.8 degrees a tick passes 45 within 26 ticks";
  // pp holds the pose of the last footstep, from which the next turn of more than 45 is measured.
  EXPECT_EQ(plr().pp.a, plr().a) << "the footstep records the heading turned to";
}

TEST_F(KeyboardPlayTest, UpAndDownWalkAsWAndS) {
  pf.held = {platform::kKeyUp};
  Tick();
  // At heading 0 a step goes along +x, one unit a tick.
  EXPECT_EQ(plr().x, 1.0f) << "Up walks ahead";
  pf.held = {platform::kKeyUp, platform::kKeyDown};
  Tick();
  // Down wins over Up: from x = 1, one tick with both pressed walks back to 0.
  EXPECT_EQ(plr().x, 0.0f) << "Up and Down together walk back";
  pf.held = {platform::kKeyW, platform::kKeyDown};
  Tick();
  EXPECT_EQ(plr().x, -1.0f) << "W and Down together walk back too";
}

struct HeadingCase {
  float start, a;
  const char* words;
};

class HeadingWordsTest : public KeyboardPlayTest, public ::testing::WithParamInterface<HeadingCase> {};

// The spoken heading is a minus startHeading, rounded and reduced into 0 to 359, and named by the
// 45-degree sector it falls in: 22 is north and 23 north-east, 337 north-west and 338 north; -765
// + 1080 = 315; 250 to 10 is -240, which is 120.
TEST_P(HeadingWordsTest, FSpeaksTheHeadingFromTheStartReducedAndRounded) {
  const HeadingCase& c = GetParam();
  plr().startHeading = c.start;
  PlacePlayer(0, 0, c.a);
  Press(kKeyF);
  ASSERT_EQ(pf.said.size(), 1u) << "one F, one message";
  EXPECT_EQ(pf.said[0], c.words) << "heading " << c.a << " from a start of " << c.start;
  EXPECT_EQ(plr().a, c.a) << "the heading itself is never reduced";
}

INSTANTIATE_TEST_SUITE_P(Table, HeadingWordsTest,
                         ::testing::Values(HeadingCase{0, 0, "north, 0"}, HeadingCase{0, 22, "north, 22"},
                                           HeadingCase{0, 23, "north-east, 23"}, HeadingCase{0, 45, "north-east, 45"},
                                           HeadingCase{0, 180, "south, 180"}, HeadingCase{0, 337, "north-west, 337"},
                                           HeadingCase{0, 338, "north, 338"}, HeadingCase{0, 359, "north, 359"},
                                           HeadingCase{0, 359.6f, "north, 0"},  // 360 whole degrees are 0
                                           HeadingCase{0, -90, "west, 270"}, HeadingCase{0, -765, "north-west, 315"},
                                           HeadingCase{0, 765, "north-east, 45"}, HeadingCase{100, 190, "east, 90"},
                                           HeadingCase{250, 10, "south-east, 120"}));

TEST_F(KeyboardPlayTest, TheStartHeadingIsTheHeadingTheGameStartedWith) {
  // Runs the start-up again so that startHeading is the one the start-up sets, not the 0 that
  // PlacePlayer leaves.
  Startup();
  EXPECT_EQ(g.plr->startHeading, g.plr->a) << "the start counts as north";
  Press(kKeyF);
  ASSERT_EQ(pf.said.size(), 1u);
  EXPECT_EQ(pf.said[0], "north, 0");
}

TEST_F(KeyboardPlayTest, RNeverSpeaksFewerThanNoShots) {
  // Nine pulls of the left button on the 7 shots a game starts with leave the gun at -2.
  for (int i = 0; i < 9; ++i) {
    pf.mouseHits[kMouseLeft] = 1;
    Tick();
  }
  ASSERT_EQ(plr().ammo, -2) << "the gun's own count goes below 0";
  Press(kKeyR);
  ASSERT_EQ(pf.said.size(), 1u);
  EXPECT_EQ(pf.said[0], "0 shots, 3 lives") << "the spoken count stops at 0";
}

TEST_F(KeyboardPlayTest, RSpeaksOneShotAndOneLifeInTheSingular) {
  plr().ammo = 1;
  plr().l = 1;
  Press(kKeyR);
  ASSERT_EQ(pf.said.size(), 1u);
  EXPECT_EQ(pf.said[0], "1 shot, 1 life");
  plr().ammo = 7;
  plr().l = 3;
  Press(kKeyR);
  EXPECT_EQ(pf.said.back(), "7 shots, 3 lives");
}

TEST_F(KeyboardPlayTest, HSpeaksTheControlsInOneMessageAndNoKeySaysNothing) {
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_TRUE(pf.said.empty()) << "a player who asks nothing hears no words";
  Press(kKeyH);
  ASSERT_EQ(pf.said.size(), 1u) << "one message";
  // The trailing spaces on R and F require the letter to stand alone before a space rather than
  // open some longer word.
  for (const char* key : {"Arrows", "Space", "Enter", "R ", "F ", "Escape"}) {
    EXPECT_NE(pf.said[0].find(key), std::string::npos) << "the controls name " << key;
  }
}

TEST_F(KeyboardPlayTest, SpaceFiresAsTheLeftButtonAndBothInOneTickFireOnce) {
  Press(kKeySpace);
  EXPECT_EQ(pf.plain, std::vector<const platform::Sound*>{g.sndSht}) << "Space fires";
  EXPECT_EQ(plr().ammo, 6);
  // Both presses in the one tick take a single shot, 6 to 5, and the tick after shows neither was
  // held over.
  pf.keyHits[kKeySpace] = 1;
  pf.mouseHits[kMouseLeft] = 1;
  Tick();
  EXPECT_EQ(plr().ammo, 5) << "Space and the left button in one tick are one pull";
  Tick();
  EXPECT_EQ(plr().ammo, 5) << "neither press is left over for the next tick";
}

// A press of the right button or of Enter, or of both together.
struct CallCase {
  const char* what;
  bool button, enter;
};

class CallKeyTest : public KeyboardPlayTest, public ::testing::WithParamInterface<CallCase> {};

TEST_P(CallKeyTest, EnterCallsAsTheRightButtonAtMostOnceASecond) {
  const CallCase& c = GetParam();
  pf.readStep = 5;
  // Presses whatever the case names in one tick and returns how many times the call sound has
  // started so far.
  auto press = [&] {
    if (c.button) pf.mouseHits[kMouseRight] = 1;
    if (c.enter) pf.keyHits[kKeyEnter] = 1;
    Tick();
    return pf.Started(g.sndLck).size();
  };
  EXPECT_EQ(press(), 1u) << c.what << ": the first press calls";
  // plr().t is the earliest time of the next call: one millisecond before it a press is refused,
  // and at it a press is taken.
  const int t = plr().t;
  pf.now = t - 1;
  EXPECT_EQ(press(), 1u) << c.what << ": refused within the second";
  pf.now = t;
  // A tick with no press at time t shows the refused press was not queued to fire once the second
  // ended.
  Tick();
  EXPECT_EQ(pf.Started(g.sndLck).size(), 1u) << c.what << ": the refused press is dropped, not kept";
  EXPECT_EQ(press(), 2u) << c.what << ": called again once the second is over";
}

INSTANTIATE_TEST_SUITE_P(Table, CallKeyTest,
                         ::testing::Values(CallCase{"Enter", false, true}, CallCase{"right button", true, false},
                                           CallCase{"both together", true, true}));

}  // namespace
