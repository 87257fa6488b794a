// The zombies: spawning, breath, walking, the reach check, strikes, and
// falling to a shot.
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

// Starts only the player, so each test's zombies are the ones it adds with AddZombie. Counts such
// as Falls() and Strikes() therefore cover those alone.
class ZombieTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartPlayerOnly();
  }

  // A standing zombie at (x, y) facing a, with nothing due before `quiet` ms
  // from now but its reach check.
  TZmb& AddZombie(float x, float y, float a = 0, int quiet = 100000) {
    // Owned by g.zmbs through unique_ptr. The returned reference points at the heap object, so it
    // stays valid when later zombies are pushed.
    auto z = std::make_unique<TZmb>();
    // pp is set to the start, so the first footstep distance is measured from the spawn point, as
    // it is for spawned zombies.
    z->x = z->pp.x = x;
    z->y = z->pp.y = y;
    z->a = z->pp.a = a;
    // The same 12 that every spawned zombie gets.
    z->s = 12;
    // Walk toggle and breath both wait `quiet` ms. ta is left at its default, so the reach check
    // still runs at the first update.
    z->tm = z->tb = pf.now + quiet;
    // A breath interval of 5000: the next breath comes bi after the one just played.
    z->bi = 5000;
    g.zmbs.push_back(std::move(z));
    return *g.zmbs.back();
  }

  // Each counts the sounds of that kind started so far in the test.
  std::size_t Whooshes() const { return pf.Started(g.sndWsh).size(); }
  std::size_t Strikes() const { return pf.Started(g.sndPch).size(); }
  std::size_t Falls() const { return pf.Started(g.sndDrp).size(); }

  // Fires through the player's tick, unlike the direct g.plr->Shoot() call further down, which
  // runs no tick and no upkeep.
  void Shoot() {
    pf.mouseHits[platform::kMouseLeft] = 1;
    Tick();
  }
};

// Draw order: first the player's heading, then six per zombie, in a, x, y, tm, tb, bi order. Each
// zombie i gets values distinct from the others, so a swap of two draws or two zombies shows up.
TEST_F(GameTest, SpawnsFiftyZombiesInTheOrderOfDraws) {
  pf.now = 777;
  pf.draws = {DrawFor(10, 0, 359)};  // the player's heading
  for (int i = 0; i < 50; ++i) {
    for (double r : {DrawFor(i, 0, 359), DrawFor(100 + i, 100, 1200), DrawFor(-400 + i, -400, 400),
                     DrawFor(20000 - i, 0, 20000), DrawFor(i, 0, 5000), DrawFor(4000 + i, 4000, 6000)}) {
      pf.draws.push_back(r);
    }
  }
  Startup();
  EXPECT_EQ(g.plr->a, 10.0f);
  ASSERT_EQ(g.zmbs.size(), 50u);
  for (int i = 0; i < 50; ++i) {
    const TZmb& z = *g.zmbs[i];
    EXPECT_EQ(z.a, i) << "heading, then x, then y, then tm, tb and bi, zombie " << i;
    EXPECT_EQ(z.x, 100 + i);
    EXPECT_EQ(z.y, -400 + i);
    EXPECT_EQ(z.tm, 777 + 20000 - i);
    EXPECT_EQ(z.tb, 777 + i);
    EXPECT_EQ(z.bi, 4000 + i);
    EXPECT_EQ(z.pp.x, z.x);
    EXPECT_EQ(z.pp.y, z.y);
    EXPECT_EQ(z.pp.a, z.a);
    EXPECT_EQ(z.s, 12);
    EXPECT_EQ(z.ta, 0) << "the first reach check comes at the first update";
    EXPECT_EQ(z.m, 0) << "every zombie starts standing";
    EXPECT_EQ(z.l, 1);
    EXPECT_EQ(z.c, nullptr);
    // The cast reaches the base TFig member m, which TZmb's own m hides.
    EXPECT_EQ(static_cast<const TFig&>(z).m, 0) << "the inherited moving flag stays 0";
  }
}

// 1 + 50 * 6 draws of the lowest and of almost the highest value show that both ends of each range
// are reachable: the heading reaches 359 and x reaches 1200.
TEST_F(GameTest, SpawnDrawsReachBothEndsOfEachRange) {
  for (double r : {0.0, 0.9999999}) {
    pf.now = 777;
    pf.draws.assign(1 + 50 * 6, r);
    Startup();
    const TZmb& z = *g.zmbs.back();
    const bool top = r > 0.5;
    EXPECT_EQ(z.a, top ? 359 : 0) << "draw " << r;
    EXPECT_EQ(z.x, top ? 1200 : 100) << "draw " << r;
    EXPECT_EQ(z.y, top ? 400 : -400) << "draw " << r;
    EXPECT_EQ(z.tm, 777 + (top ? 20000 : 0)) << "draw " << r;
    EXPECT_EQ(z.tb, 777 + (top ? 5000 : 0)) << "draw " << r;
    EXPECT_EQ(z.bi, top ? 6000 : 4000) << "draw " << r;
  }
}

// Every zombie's x is at least 100. The first tick therefore makes no whoosh (reach 70), while
// every zombie still runs its first reach check, setting ta past the start time.
TEST_F(GameTest, SpawnedZombiesLieAroundTheTargetAndNoneReactsAtTheFirstTick) {
  pf.now = 123456;
  Startup();
  for (const auto& z : g.zmbs) {
    EXPECT_GE(z->x, 100);
    EXPECT_LE(z->x, 1200);
    EXPECT_GE(z->y, -400);
    EXPECT_LE(z->y, 400);
    EXPECT_LE(z->tb, 123456 + 5000);
  }
  Tick();
  EXPECT_TRUE(pf.Started(g.sndWsh).empty()) << "every zombie starts at least 100 units away";
  for (const auto& z : g.zmbs) EXPECT_GT(z->ta, 123456) << "each made its first reach check";
}

// Zombie 150 away: the breath volume is 0.3 * exp(-150 / 50), about 0.0149. tb becomes the tick's
// own clock reading, now before the tick's advance, plus the 5000 interval.
TEST_F(ZombieTest, BreathesWhenDueAndKeepsItsLatestBreath) {
  TZmb& z = AddZombie(150, 0);
  z.tb = pf.now - 10;  // due before the first tick
  Tick();
  ASSERT_NE(z.c, nullptr) << "a breath due before the first tick comes at the first update";
  EXPECT_NEAR(pf.chans[z.c->c].vol, 0.3 * std::exp(-150.0 / 50), 1e-6);
  EXPECT_EQ(z.tb, pf.now - pf.tickMs + 5000) << "the next breath bi after this one";
  const auto first = z.c;
  pf.now = z.tb;
  Tick();
  EXPECT_NE(z.c, first) << "c holds the latest breath";
}

// Each clock reading is 1 ms after the last, so the values show which reading each step used. The
// three draws pick the breath sound (0 to 2), the footstep sound (0 to 7) and a 3000 ms walk (2000
// to 5000). The reach check waits 800 ms.
TEST_F(ZombieTest, EveryTestAndEveryNewTimeReadsTheClockAfresh) {
  TZmb& z = AddZombie(500, 0);
  z.tb = z.tm = pf.now;  // breath and walk due, and the first reach check
  pf.readStep = 1;       // each reading one millisecond after the last
  pf.draws = {DrawFor(0, 0, 2), DrawFor(0, 0, 7), DrawFor(3000, 2000, 5000)};
  const int r0 = pf.now;
  Tick();
  EXPECT_EQ(z.tb, r0 + 1 + 5000) << "the breath: tested at r0, next time from r1";
  EXPECT_EQ(z.tm, r0 + 3 + 3000) << "the toggle: tested at r2, next time from r3";
  EXPECT_EQ(z.ta, r0 + 5 + 800) << "the reach check: tested at r4, next time from r5";
}

// An overdue toggle starts the walk at once; the zombie moves 0.7 in that same update.
TEST_F(ZombieTest, AToggleTimePassedBeforeTheFirstTickSetsItOffAtTheFirstUpdate) {
  TZmb& z = AddZombie(500, 0);
  z.tm = pf.now - 10;
  Tick();
  EXPECT_EQ(z.m, 1) << "walking";
  EXPECT_EQ(Footsteps(), 1) << "with a footstep";
  EXPECT_NEAR(z.x, 500.7, 1e-4) << "and moving in that update";
}

// The fake records each time a channel is placed, so a breath started in a pass shows two
// placements.
TEST_F(ZombieTest, ABreathStartedInAPassIsPlacedAgainByItsUpkeep) {
  TZmb& z = AddZombie(150, 0);
  z.tb = pf.now;
  Tick();
  ASSERT_NE(z.c, nullptr);
  EXPECT_EQ(pf.chans[z.c->c].placements.size(), 2u) << "once when it starts, once by the upkeep of its pass";
}

// Ranges are drawn in array order, then the target's last. 150 is within 400, so the near zombie
// falls. 250 is beyond 100, so the far one does not. The target at 300 is beyond 299, so nothing
// ends the game.
TEST_F(ZombieTest, AShotDrawsEachZombiesRangeInArrayOrderThenTheTargets) {
  PlacePlayer(500, 0, 0);          // the target 300 ahead
  TZmb& near = AddZombie(650, 0);  // 150 ahead
  TZmb& far = AddZombie(750, 0);   // 250 ahead
  pf.draws = {DrawFor(400, 100, 400), DrawFor(100, 100, 400), DrawFor(299, 100, 400)};
  EXPECT_NO_THROW(Shoot()) << "the third range, 299, falls short of the target";
  EXPECT_EQ(near.l, 0) << "the first range, 400, reaches the first zombie";
  EXPECT_EQ(far.l, 1) << "the second, 100, falls short of the second";
}

// A separate struct from player_test.cpp's ReachCase; each lives in its own file's unnamed
// namespace, so the names do not clash.
struct ReachCase {
  const char* what;
  float dx, dy;  // the zombie's place, the player at the origin
  bool whoosh, strike;
};

class ReachCheckTest : public ZombieTest, public ::testing::WithParamInterface<ReachCase> {};

// The zombie starts at heading 17. A whoosh turns it to face the player, whose heading is atan2 of
// the vector to the origin in degrees; without one it keeps 17.
TEST_P(ReachCheckTest, WhooshesWithin70AndStrikesWithin30) {
  const ReachCase& c = GetParam();
  TZmb& z = AddZombie(c.dx, c.dy, 17);
  Tick();
  EXPECT_EQ(Whooshes(), c.whoosh ? 1u : 0u) << c.what;
  EXPECT_EQ(Strikes(), c.strike ? 1u : 0u) << c.what;
  EXPECT_EQ(g.plr->l, c.strike ? 2 : 3) << c.what;
  if (c.whoosh) {
    EXPECT_NEAR(z.a, std::atan2(0.0 - c.dy, 0.0 - c.dx) * 180 / 3.14159265358979, 1e-4)
        << c.what << ": faces the player";
  } else {
    EXPECT_EQ(z.a, 17) << c.what;
  }
}

// Both limits are strict, and the distance is computed in float. A point whose true distance lies
// just under a limit but rounds to it as a float counts as being at the limit.
INSTANTIATE_TEST_SUITE_P(Table, ReachCheckTest,
                         ::testing::Values(ReachCase{"exactly 70", 70, 0, false, false},
                                           ReachCase{"below 70 but 70 as a Float", 69.99999237f, 0.024f, false, false},
                                           ReachCase{"just within 70", 69.99999237f, 0, true, false},
                                           ReachCase{"exactly 30", 0, -30, true, false},
                                           ReachCase{"below 30 but 30 as a Float", 29.99999809f, 0.008f, true, false},
                                           ReachCase{"just within 30", -29.99999809f, 0, true, true},
                                           ReachCase{"on the player", 0, 0, true, true}));

// With a zero vector to the player the new heading comes out as 0, not the zombie's old 200.
TEST_F(ZombieTest, OnThePlayersPositionTurnsToHeadingZero) {
  TZmb& z = AddZombie(0, 0, 200);
  Tick();
  EXPECT_EQ(z.a, 0.0f);
}

// The first check strikes at the first tick and sets the next 800 ms on. Forty ticks of 20 ms
// cover 0 to 780 ms after it, so the second strike comes only on the 41st tick.
TEST_F(ZombieTest, StrikesAtMostOncePerReachCheck) {
  AddZombie(10, 0);
  for (int i = 0; i < 40; ++i) Tick();  // 800 ms
  EXPECT_EQ(Strikes(), 1u);
  Tick();
  EXPECT_EQ(Strikes(), 2u) << "the next check 800 ms after the first";
}

// 50 ahead at heading 90, the zombie turns to 180 at once but stays standing for this tick. On the
// next tick it sets off with a footstep and a 3000 ms walk, and moves 0.7 toward the player in
// that same update.
TEST_F(ZombieTest, AStandingZombieThatFindsThePlayerSetsOffOnTheNextTick) {
  TZmb& z = AddZombie(50, 0, 90);
  Tick();
  EXPECT_EQ(z.m, 0) << "turns at once but stands this tick";
  EXPECT_EQ(z.a, 180.0f);
  const int steps = Footsteps();
  pf.draws = {DrawFor(3, 0, 7), DrawFor(3000, 2000, 5000)};  // the footstep's sound, the walk's length
  const int setOff = pf.now;
  Tick();
  EXPECT_EQ(z.m, 1) << "walking from the next update";
  EXPECT_EQ(Footsteps(), steps + 1) << "with a footstep";
  EXPECT_EQ(z.tm, setOff + 3000) << "the walk lasts RandRange(2000, 5000) from that tick";
  EXPECT_NEAR(z.x, 50 - 0.7, 1e-5) << "and moves in the same update";
}

// A walking zombie that finds the player keeps tm, so its walk still ends at the time drawn
// before.
TEST_F(ZombieTest, AWalkingZombieKeepsItsToggleTimeWhenItFindsThePlayer) {
  TZmb& z = AddZombie(50, 0, 0);
  z.m = 1;
  const int tm = z.tm;
  Tick();
  EXPECT_EQ(Whooshes(), 1u);
  EXPECT_EQ(z.tm, tm);
}

// At 0.7 per tick, 17 ticks give 11.9 and 18 give 12.6. pp is updated at that footstep to 500 +
// 12.6.
TEST_F(ZombieTest, WalkingStraightOnMakesTheNextFootstepOnTheEighteenthTick) {
  TZmb& z = AddZombie(500, 0, 0);
  z.m = 1;
  for (int i = 0; i < 17; ++i) Tick();
  EXPECT_EQ(Footsteps(), 0) << "11.9 units is not more than 12";
  Tick();
  EXPECT_EQ(Footsteps(), 1) << "12.6 units is";
  EXPECT_NEAR(z.pp.x, 500 + 18 * 0.7, 1e-3);
}

struct HeadingCase {
  float before, after;
  bool footstep;
};

class HeadingTest : public ZombieTest, public ::testing::WithParamInterface<HeadingCase> {};

// Differences are plain subtractions. 350 to -5 is 355 and 170 to -170 is 340, both with a
// footstep. 10 to -30 is 40, with none. 100 to 160 is 60, with one.
TEST_P(HeadingTest, TurnsCompareHeadingsAsPlainNumbers) {
  const HeadingCase& c = GetParam();
  // Degrees to radians.
  const double r = c.after * 3.14159265358979 / 180;
  // Placed 50 units from the player, so that facing the player means heading `after`.
  TZmb& z = AddZombie(static_cast<float>(-50 * std::cos(r)), static_cast<float>(-50 * std::sin(r)), c.before);
  Tick();
  EXPECT_NEAR(z.a, c.after, 1e-3);
  EXPECT_EQ(Footsteps(), c.footstep ? 1 : 0) << c.before << " to " << c.after;
}

INSTANTIATE_TEST_SUITE_P(Table, HeadingTest,
                         ::testing::Values(HeadingCase{350, -5, true}, HeadingCase{170, -170, true},
                                           HeadingCase{10, -30, false}, HeadingCase{100, 160, true}));

// l starts at 2. The first two zombies each strike in the same tick, taking l to 0, which ends the
// game inside that tick. The third zombie's ta stays 0 because its update never runs.
TEST_F(ZombieTest, TheLastStrikeEndsTheGameBeforeLaterZombiesMove) {
  g.plr->l = 2;
  AddZombie(5, 0);
  AddZombie(0, 5);
  TZmb& later = AddZombie(0, -5);
  const int began = pf.now;
  EXPECT_THROW(Tick(), ProcessEnded);
  EXPECT_EQ(Strikes(), 2u) << "two zombies strike in the same tick";
  EXPECT_EQ(g.plr->l, 0);
  EXPECT_EQ(later.ta, 0) << "the zombie after the last strike is not updated";
  EXPECT_TRUE(pf.plain.empty()) << "no closing sound";
  EXPECT_EQ(pf.endedAt - began, 7000);
}

// a is behind the player. b, c and d lie ahead at 3, 14 and 16 off the line of fire. One shot
// fells b and c and leaves d standing.
TEST_F(ZombieTest, OneShotFellsEveryZombieInLine) {
  TZmb& a = AddZombie(-50, 0);  // behind
  TZmb& b = AddZombie(80, 3);
  TZmb& c = AddZombie(90, -14);
  TZmb& d = AddZombie(95, 16);  // off the line
  Shoot();
  EXPECT_EQ(Falls(), 2u);
  EXPECT_EQ(a.l, 1);
  EXPECT_EQ(b.l, 0);
  EXPECT_EQ(c.l, 0) << "not only the first that passes";
  EXPECT_EQ(d.l, 1);
}

// before never breathes, while during and after breathe in the first tick. The fake's breath here
// lasts 500 ms, so 600 ms later after's has ended and during starts a fresh one. The shot is then
// fired directly, with no tick, so its stops are seen before any upkeep.
TEST_F(ZombieTest, AShotCutsOffABreathAndStopsNothingBeforeTheFirst) {
  TZmb& before = AddZombie(60, 0);
  TZmb& during = AddZombie(70, 0);
  TZmb& after = AddZombie(80, 0);
  during.tb = after.tb = pf.now;
  // With the player at the origin, all three are within 70. A far ta keeps them from turning or
  // striking.
  for (auto* z : {&before, &during, &after}) z->ta = pf.now + 100000;  // keep them from reacting
  Tick();
  pf.now += 600;  // after's breath (500 ms here) ends; during gets a fresh one
  during.tb = pf.now;
  Tick();  // its upkeep drops after's ended breath
  ASSERT_TRUE(during.c && after.c);
  EXPECT_EQ(pf.chans[after.c->c].stops, 1);
  g.plr->Shoot();
  EXPECT_EQ(before.c, nullptr) << "a zombie that never breathed has nothing to stop";
  EXPECT_EQ(pf.chans[during.c->c].stops, 1) << "the breath that plays is cut off";
  EXPECT_FALSE(pf.ChannelPlaying(during.c->c));
  EXPECT_EQ(pf.chans[after.c->c].stops, 2) << "an ended breath is stopped again, harmlessly";
  EXPECT_EQ(Falls(), 3u);
  // The upkeep stops the cut-off breath once more and drops it; the three fall sounds stay listed.
  Upkeep();
  EXPECT_EQ(pf.chans[during.c->c].stops, 2) << "the upkeep stops the cut-off breath again and drops it";
  EXPECT_EQ(g.chns.size(), 3u) << "only the three falls still play";
}

// z stands 50 ahead, so the first shot fells it. Every time is then made due, and ten ticks must
// leave it without moving or making any sound.
TEST_F(ZombieTest, AFallenZombieIsSilentStillAndStillAsked) {
  TZmb& z = AddZombie(50, 0);
  z.m = 1;
  Shoot();
  ASSERT_EQ(z.l, 0);
  const float x = z.x;
  const std::size_t sounds = pf.chans.size();
  z.tb = z.tm = z.ta = 0;
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_EQ(z.x, x) << "does not move";
  EXPECT_EQ(pf.chans.size(), sounds) << "makes no sound";
  const int draws = pf.drawsTaken;
  // One range for the fallen zombie and one for the target.
  pf.draws = {DrawFor(100, 100, 400), DrawFor(100, 100, 400)};
  Shoot();
  EXPECT_EQ(pf.drawsTaken - draws, 2) << "the shot asks GetD of the fallen zombie as of the target";
  EXPECT_EQ(Falls(), 1u) << "and it cannot fall again";
}

}  // namespace
