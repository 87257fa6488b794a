// The player's tick: turning, walking and its footsteps, the gun, the
// target's call, reaching the target, and the aim test.
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

using platform::kKeyA;
using platform::kKeyD;
using platform::kKeyS;
using platform::kKeyW;
using platform::kMouseLeft;
using platform::kMouseRight;

// Each player test starts from StartPlayerOnly, so the sounds, draws and positions it checks come
// from the player, the target and whatever the test places itself.
class PlayerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartPlayerOnly();
  }
  // Dereferences g.plr without a check, so it is only usable after SetUp has started the player.
  TPlr& plr() { return *g.plr; }
};

// Traced with W held at heading 0, 1 unit per tick: the first tick moves to x 1 and records pp
// there with a footstep. Ticks 2 to 25 reach x 25, only 24 from pp, so no footstep. Tick 26
// reaches x 26, 25 from pp, and makes the second. The release tick does not move, which is why x
// ends at 26.
TEST_F(PlayerTest, WalkingMakesAFootstepEveryTwentyFourUnitsAndOneOnStopping) {
  pf.held = {kKeyW};
  Tick();
  EXPECT_EQ(Footsteps(), 1) << "setting off makes a footstep";
  EXPECT_EQ(plr().pp.x, 1.0f) << "recorded after the first tick's move";
  for (int i = 0; i < 24; ++i) Tick();
  EXPECT_EQ(Footsteps(), 1) << "24 units from the last footstep is not more than 24";
  Tick();
  EXPECT_EQ(Footsteps(), 2) << "the 25th tick after the first footstep makes the next";
  pf.held.clear();
  Tick();
  EXPECT_EQ(Footsteps(), 3) << "the first tick with no key held makes one more";
  Tick();
  EXPECT_EQ(Footsteps(), 3) << "standing still makes none";
  EXPECT_EQ(plr().x, 26.0f);
}

// One row: the keys held for a single tick from the origin at heading 0, and the position expected
// after it.
struct MoveCase {
  std::set<int> keys;
  float x, y;
};

class MoveTest : public PlayerTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, KeysMoveAlongTheHeading) {
  pf.held = GetParam().keys;
  Tick();
  EXPECT_NEAR(plr().x, GetParam().x, 1e-6);
  EXPECT_NEAR(plr().y, GetParam().y, 1e-6);
  EXPECT_EQ(Footsteps(), 1) << "one footstep on setting off, even with both pairs held";
}

// Forward and back move 1 unit along x and the side-steps 0.6 along y. W with A adds both vectors
// as they are, giving (1, -0.6) with no scaling to unit length.
INSTANTIATE_TEST_SUITE_P(Table, MoveTest,
                         ::testing::Values(MoveCase{{kKeyW}, 1, 0}, MoveCase{{kKeyS}, -1, 0},
                                           MoveCase{{kKeyW, kKeyS}, -1, 0},  // both: back
                                           MoveCase{{kKeyA}, 0, -0.6f}, MoveCase{{kKeyD}, 0, 0.6f},
                                           MoveCase{{kKeyA, kKeyD}, 0, 0.6f},  // both: right
                                           MoveCase{{kKeyW, kKeyA}, 1, -0.6f}));

// At heading 0, D moves along +y (see the table above), so the side-step turns with the heading.
// At 90 it comes out as x -0.6 and y 0.
TEST_F(PlayerTest, SideStepAtHeadingNinetyGoesAlongX) {
  PlacePlayer(0, 0, 90);
  pf.held = {kKeyD};
  Tick();
  EXPECT_NEAR(plr().x, -0.6, 1e-6) << "the right-hand vector at heading 90 is (-1, 0)";
  EXPECT_NEAR(plr().y, 0, 1e-6);
}

struct TurnCase {
  float from;  // heading at the last footstep, and now
  int pixels;  // mouse motion in one tick
  float to;    // heading after the tick
  // Footsteps expected after the one tick.
  int footsteps;
};

class TurnTest : public PlayerTest, public ::testing::WithParamInterface<TurnCase> {};

// At 0.15 degrees per pixel, 300 pixels give exactly 45.0, which makes no footstep. 301 give
// 45.15, strictly more than 45 from the heading at the last footstep, so they make one.
TEST_P(TurnTest, TurnsByAPointOneFiveDegreesPerPixel) {
  const TurnCase& c = GetParam();
  PlacePlayer(0, 0, c.from);
  pf.mouseDx = c.pixels;
  Tick();
  EXPECT_FLOAT_EQ(plr().a, c.to);
  EXPECT_EQ(Footsteps(), c.footsteps) << "a footstep only past 45 degrees from the last one";
}

// The heading is kept as a plain number: 0.1 - 0.15 stays -0.05 and 350 + 15 stays 365. A
// 15-degree change makes no footstep either way.
INSTANTIATE_TEST_SUITE_P(Table, TurnTest,
                         ::testing::Values(TurnCase{0, 300, 45, 0},  // exactly 45: none
                                           TurnCase{0, 301, 45.15f, 1}, TurnCase{0, -301, -45.15f, 1},
                                           TurnCase{0.1f, -1, -0.05f, 0},  // not wrapped to 359.95
                                           TurnCase{350, 100, 365, 0}));   // nor to 5

// 10 pixels at 0.15 degrees each give 1.5 degrees. The tick then moves the pointer back to the
// centre and reads the resulting motion only to drop it. The second tick, with no hand motion,
// must therefore leave the heading unchanged.
TEST_F(PlayerTest, RecentringIsNotCountedAsATurn) {
  pf.mouseDx = 10;
  Tick();
  const float after = plr().a;
  EXPECT_FLOAT_EQ(after, 1.5f) << "the hand's 10 pixels, not the way back to the centre";
  EXPECT_EQ(pf.pointerX, 640) << "the pointer is back at the centre";
  Tick();
  EXPECT_EQ(plr().a, after) << "holding the mouse still keeps the heading";
  // The keys' counts asked later in the tick are no part of the re-centring.
  std::vector<std::string> mouse;
  // Keeps every call except the KeyHits queries, so that the last two left are the cursor move and
  // the discarded speed read.
  for (const std::string& c : pf.calls) {
    if (c.rfind("KeyHits", 0) != 0) mouse.push_back(c);
  }
  EXPECT_EQ(mouse.back(), "MouseXSpeed") << "the jump back to the centre is asked for and discarded";
  // end()[-2] is the call just before the last one.
  EXPECT_EQ(mouse.end()[-2], "MoveCursor 640,512");
}

// The hit count is used as a flag, not a count: two presses give one shot sound and one round,
// taking ammo from 7 to 6.
TEST_F(PlayerTest, TwoPressesInOneTickFireOneShot) {
  pf.mouseHits[kMouseLeft] = 2;
  Tick();
  EXPECT_EQ(pf.plain, std::vector<const platform::Sound*>{g.sndSht});
  EXPECT_EQ(plr().ammo, 6);
}

// Ammo starts at 7, because nine presses leave -2. Each press takes one round even when the gun is
// empty. The sound is the dry one once ammo is no longer above zero: the 8th press at 0 goes to -1
// and the 9th to -2.
TEST_F(PlayerTest, SevenShotsThenTheEmptyGunAndAmmoGoesBelowZero) {
  for (int i = 0; i < 9; ++i) {
    pf.mouseHits[kMouseLeft] = 1;
    Tick();
  }
  std::vector<const platform::Sound*> want(7, g.sndSht);
  want.push_back(g.sndDry);
  want.push_back(g.sndDry);
  EXPECT_EQ(pf.plain, want);
  EXPECT_EQ(plr().ammo, -2);
}

// The target stands at (800, 0), so from x 500 it is 300 straight ahead. A drawn range of 300
// reaches it, as the "250 away, range 250" aim row shows for equal values. The shot then ends the
// game with the closing sound and the 7000 ms pause.
TEST_F(PlayerTest, ShootingTheTargetEndsTheGame) {
  PlacePlayer(500, 0, 0);
  pf.mouseHits[kMouseLeft] = 1;
  pf.draws = {DrawFor(300, 100, 400)};  // the range of the target's aim test
  const int began = pf.now;
  EXPECT_THROW(Tick(), ProcessEnded);
  EXPECT_EQ(pf.plain, (std::vector<const platform::Sound*>{g.sndSht, g.sndExp}));
  EXPECT_EQ(pf.endedAt - began, 7000);
}

// From x 750 the target is 50 away, outside the reach of 35, so the tick goes on. With ammo 0 the
// only sound is the dry one, and no range draw is taken.
TEST_F(PlayerTest, AnEmptyGunNeverTestsTheTarget) {
  PlacePlayer(750, 0, 0);
  plr().ammo = 0;
  pf.mouseHits[kMouseLeft] = 1;
  const int draws = pf.drawsTaken;
  Tick();
  EXPECT_EQ(pf.plain, std::vector<const platform::Sound*>{g.sndDry});
  EXPECT_EQ(pf.drawsTaken, draws) << "no range drawn: the target is not tested";
}

// press() returns the running count of call sounds started, not the count for this press alone.
TEST_F(PlayerTest, TargetCallIsRefusedForASecondAndARefusedPressIsDropped) {
  pf.readStep = 5;  // every reading is fresh
  auto press = [&] {
    pf.mouseHits[kMouseRight] = 1;
    Tick();
    return pf.Started(g.sndLck).size();
  };
  const int before = pf.now;
  EXPECT_EQ(press(), 1u) << "t starts at 0: the first press is accepted";
  const int t = plr().t;
  EXPECT_EQ(t, before + pf.readStep + 1000) << "t is the second reading, after the call, + 1000";
  // One millisecond before t.
  pf.now = t - 1;
  EXPECT_EQ(press(), 1u) << "a press before t is refused";
  // At t, a tick with no press starts nothing, even though the earlier press was refused.
  pf.now = t;
  Tick();
  EXPECT_EQ(pf.Started(g.sndLck).size(), 1u) << "the refused press is not kept for later";
  EXPECT_EQ(press(), 2u) << "a new press once the clock has reached t is accepted";
}

// The player's x at heading 0, with the target at x 800.
struct ReachCase {
  float x;
  bool ends;
};

class ReachTest : public PlayerTest, public ::testing::WithParamInterface<ReachCase> {};

// Ends only when strictly within 35. 765 and 835 are exactly 35 away and both go on. 765.01 ends,
// and so does standing on the target.
TEST_P(ReachTest, ComingWithin35OfTheTargetEndsTheGame) {
  PlacePlayer(GetParam().x, 0, 0);
  if (GetParam().ends) {
    EXPECT_THROW(Tick(), ProcessEnded);
    EXPECT_EQ(pf.plain, std::vector<const platform::Sound*>{g.sndExp});
  } else {
    EXPECT_NO_THROW(Tick());
  }
}

INSTANTIATE_TEST_SUITE_P(Table, ReachTest,
                         ::testing::Values(ReachCase{800 - 34.99f, true}, ReachCase{765, false}, ReachCase{835, false},
                                           ReachCase{800, true}));

// One call of GetD from the origin: the heading, the point tested, the drawn range and the
// expected result.
struct AimCase {
  const char* what;
  float a;
  float tx, ty;
  int range;  // the drawn r, or 0 where none is drawn
  float want;
};

class AimTest : public PlayerTest, public ::testing::WithParamInterface<AimCase> {};

// From these rows: a point behind gives 9999 with no draw. A point ahead or abeam takes one range
// draw, then gives its distance from the line of fire, or 9999 when it lies farther along the line
// than the range.
TEST_P(AimTest, GetDMeasuresTheDistanceFromTheLineOfFire) {
  const AimCase& c = GetParam();
  PlacePlayer(0, 0, c.a);
  TPos target;
  target.x = c.tx;
  target.y = c.ty;
  if (c.range) pf.draws = {DrawFor(c.range, 100, 400)};
  const int draws = pf.drawsTaken;
  EXPECT_NEAR(plr().GetD(target), c.want, 1e-4) << c.what;
  EXPECT_EQ(pf.drawsTaken - draws, c.range ? 1 : 0) << c.what << ": a range is drawn only for a point ahead";
}

// Traced: (99, 7) with range 100 gives the offset 7. (250, 0) gives 9999 with range 249 but 0 with
// range 250, so equal distances count as reached. At heading 90, the point (3, 50) lies 50 along
// the line and 3 off it.
INSTANTIATE_TEST_SUITE_P(Table, AimTest,
                         ::testing::Values(AimCase{"behind", 0, -50, 10, 0, 9999},
                                           AimCase{"own position", 0, 0, 0, 100, 0},
                                           AimCase{"abeam counts as ahead", 0, 0, 20, 100, 20},
                                           AimCase{"ahead within 100, least range", 0, 99, 7, 100, 7},
                                           AimCase{"beyond 400 at most range", 0, 401, 0, 400, 9999},
                                           AimCase{"250 away, range 249", 0, 250, 0, 249, 9999},
                                           AimCase{"250 away, range 250", 0, 250, 0, 250, 0},
                                           AimCase{"heading 90, off the line", 90, 3, 50, 100, 3}));

}  // namespace
