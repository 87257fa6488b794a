// The player's pace: P and the focus hold the world, T and Shift with an
// arrow turn at once, Minus and Equals set the game's level, and Enter in the
// closing seconds starts another game.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "tests/game/game_fixture.h"

namespace {

using platform::kKeyB;
using platform::kKeyEnter;
using platform::kKeyEquals;
using platform::kKeyEscape;
using platform::kKeyF;
using platform::kKeyH;
using platform::kKeyLeft;
using platform::kKeyMinus;
using platform::kKeyP;
using platform::kKeyR;
using platform::kKeyRight;
using platform::kKeyShift;
using platform::kKeySpace;
using platform::kKeyT;
using platform::kKeyW;
using platform::kMouseLeft;
using platform::kMouseRight;

// Each test starts from the full start-up with no zombies and the player at the origin facing 0.
class PaceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartPlayerOnly();
  }
  TPlr& plr() { return *g.plr; }

  // The zombie starts where its last footstep was, and its walk, breath and reach timers (tm, tb,
  // ta) sit 100 seconds ahead, so none fires unless a test brings one forward.
  TZmb& AddZombie(float x, float y) {
    auto z = std::make_unique<TZmb>();
    z->x = z->pp.x = x;
    z->y = z->pp.y = y;
    z->s = 12;
    z->tm = z->tb = z->ta = pf.now + 100000;
    z->bi = 5000;
    g.zmbs.push_back(std::move(z));
    return *g.zmbs.back();
  }

  void Press(int key) {
    pf.keyHits[key] = 1;
    Tick();
  }

  // Every channel's placements so far, summed: the upkeep adds one to each
  // sound that plays.
  std::size_t Placements() const {
    // Each sound that the upkeep visits adds one placement, so an unchanged sum across ticks shows
    // the upkeep did not run.
    std::size_t n = 0;
    for (const FakeChannel& ch : pf.chans) n += ch.placements.size();
    return n;
  }
};

TEST_F(PaceTest, APausedPassMovesNothingAndPlacesNoSound) {
  TZmb& walker = AddZombie(300, 0);
  // m set to 1 marks the zombie as walking, as the walk timer case below checks, so a running
  // world would move it.
  walker.m = 1;
  walker.tm = pf.now + 60000;
  Press(kKeyP);
  EXPECT_EQ(pf.said.back(), "paused, P plays on");
  EXPECT_TRUE(pf.soundPaused) << "every playing sound holds";
  // rfind with position 0 tests whether the last platform call begins with MouseXSpeed.
  EXPECT_EQ(pf.calls.back().rfind("MouseXSpeed", 0), 0u) << "the pause's pass re-centres the pointer";

  // A breath that plays, a sound that the upkeep would place.
  g.tgt->Play(g.sndLck, 1.0f, 200.0f);
  const std::size_t channels = pf.chans.size();
  const std::size_t placed = Placements();
  const TPlr before = plr();
  const float walkerX = walker.x;
  // Makes the zombie's breath and reach check due at once, so only the pause can keep them from
  // firing.
  for (TZmb* z : {&walker}) z->tb = z->ta = pf.now;  // a breath and a reach check due
  pf.held = {kKeyW, kKeyLeft};
  // One hundred paused ticks with W and Left held and 40 pixels of mouse each tick; any of these
  // would move or turn the player in play.
  for (int i = 0; i < 100; ++i) {
    pf.mouseDx = 40;
    Tick();
  }
  EXPECT_EQ(plr().x, before.x);
  EXPECT_EQ(plr().y, before.y);
  EXPECT_EQ(plr().a, before.a) << "neither the mouse nor a held arrow turns";
  EXPECT_EQ(walker.x, walkerX) << "the walking zombie stands";
  EXPECT_EQ(pf.chans.size(), channels) << "no footstep, breath or whoosh";
  EXPECT_EQ(Placements(), placed) << "no upkeep";
  // The record of the call played during the pause is kept, not dropped.
  EXPECT_EQ(g.chns.size(), 1u) << "the held call stays listed";
}

TEST_F(PaceTest, TheGameClockStandsWhilePausedAndGoesOnWithoutAJump) {
  const int start = g.Millisecs();
  Press(kKeyP);
  const int held = g.Millisecs();
  // The pause's own pass still read the clock as it stood before the pause, start plus nothing.
  EXPECT_EQ(held, start + 0) << "read in the pass that paused";
  for (int i = 0; i < 500; ++i) Tick();  // ten seconds away
  EXPECT_EQ(g.Millisecs(), held);
  Press(kKeyP);
  EXPECT_EQ(pf.said.back(), "playing on");
  EXPECT_FALSE(pf.soundPaused);
  // After 500 paused ticks the clock resumes one tick after where it stood, not ten seconds later.
  EXPECT_EQ(g.Millisecs(), held + pf.tickMs) << "the clock goes on from where it stood";
}

// Each timer of the game, due 100 ms after the pause begins: it comes after
// 100 ms of play, however long the pause was.
struct TimerCase {
  const char* what;
  // Sets one timer due 100 ms after pf.now, which is the time the pause begins on the next tick.
  std::function<void(PaceTest&, TPlr&, TZmb&, FakePlatform&)> arm;  // due at pf.now + 100
  std::function<bool(const World&, const TZmb&, const FakePlatform&)> fired;
  // A mouse button pressed before each tick, for a timer that only fires in answer to a press; 0
  // presses nothing.
  int asks = 0;  // a mouse button pressed before every tick, where the timer refuses presses
};

class PausedTimerTest : public PaceTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(PausedTimerTest, ComesAfterItsOwnTimeOfPlayOnly) {
  const TimerCase& c = GetParam();
  // At x 50 the zombie is near enough for its reach check to whoosh but not near enough to strike.
  TZmb& z = AddZombie(50, 0);  // within the whoosh's reach, out of the strike's
  c.arm(*this, plr(), z, pf);
  const auto tick = [&] {
    if (c.asks) pf.mouseHits[c.asks] = 1;
    Tick();
  };
  // P goes in the first tick, so the pause holds the clock at the time the timer was armed from.
  pf.keyHits[kKeyP] = 1;
  tick();
  for (int i = 0; i < 250; ++i) tick();  // five seconds paused
  EXPECT_FALSE(c.fired(g, z, pf)) << c.what << ": not while paused";
  // The pass that lifts the pause runs the world at the very time it held.
  pf.keyHits[kKeyP] = 1;
  tick();
  // Counts the game's milliseconds from the lift of the pause to the tick in which the timer first
  // fires; the loop stops at a second if it never does.
  int played = 0;  // the game's milliseconds since then
  while (played < 1000 && !c.fired(g, z, pf)) {
    played += pf.tickMs;
    tick();
  }
  // The timer needs exactly its own 100 ms of play, however long the pause lasted.
  EXPECT_EQ(played, 100) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PausedTimerTest,
    ::testing::Values(
        TimerCase{"a breath", [](PaceTest&, TPlr&, TZmb& z, FakePlatform& pf) { z.tb = pf.now + 100; },
                  [](const World&, const TZmb& z, const FakePlatform&) { return z.c != nullptr; }},
        TimerCase{"the 800 ms check", [](PaceTest&, TPlr&, TZmb& z, FakePlatform& pf) { z.ta = pf.now + 100; },
                  [](const World& w, const TZmb&, const FakePlatform& pf) { return !pf.Started(w.sndWsh).empty(); }},
        TimerCase{"a zombie's walk",
                  [](PaceTest&, TPlr&, TZmb& z, FakePlatform& pf) {
                    // At 500 the zombie is out of reach, so only its walk timer can start it
                    // walking.
                    z.x = z.pp.x = 500;  // out of reach: only the walk's own time sets it off
                    z.tm = pf.now + 100;
                  },
                  [](const World&, const TZmb& z, const FakePlatform&) { return z.m == 1; }},
        TimerCase{"the call's once a second",
                  [](PaceTest&, TPlr& p, TZmb& z, FakePlatform& pf) {
                    z.x = z.pp.x = 500;
                    // Moves the call's once-a-second gate to 100 ms ahead, while the right button
                    // is pressed every tick to ask for a call.
                    p.t = pf.now + 100;
                  },
                  [](const World& w, const TZmb&, const FakePlatform& pf) { return !pf.Started(w.sndLck).empty(); },
                  kMouseRight}));

TEST_F(PaceTest, HRAndFAnswerWhilePausedAndNothingElseIsKept) {
  const float heading = plr().a;
  Press(kKeyP);
  // Clears the message the pause gave, so the indices below count only H, R and F.
  pf.said.clear();
  for (int key : {kKeyH, kKeyR, kKeyF}) Press(key);
  ASSERT_EQ(pf.said.size(), 3u) << "each answered in its own pass";
  // R gives the counts the game starts with: 7 shots and 3 lives.
  EXPECT_EQ(pf.said[1], "7 shots, 3 lives");
  EXPECT_EQ(pf.said[2], HeadingWords(heading, plr().startHeading));
  // Every press that would move the world, in one paused tick.
  for (int key : {kKeySpace, kKeyEnter, kKeyB, kKeyT}) pf.keyHits[key] = 1;
  // shiftHits counts presses of an arrow made with Shift held.
  pf.shiftHits[kKeyRight] = 1;
  pf.mouseHits[kMouseLeft] = pf.mouseHits[kMouseRight] = 1;
  pf.mouseDx = 100;
  Tick();
  // Unpauses and plays on for five ticks, so a press the pause had kept would show up here.
  Press(kKeyP);
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(plr().ammo, 7) << "no shot, then or later";
  EXPECT_TRUE(pf.plain.empty());
  EXPECT_TRUE(pf.Started(g.sndLck).empty()) << "no call";
  EXPECT_EQ(g.listener.cue, 0) << "B was not kept";
  EXPECT_EQ(plr().a, heading) << "no turn: neither the mouse, T nor Shift with an arrow";
}

TEST_F(PaceTest, EscapeWhilePausedEndsAtOnce) {
  // onWait is called with the count of waits so far; P goes in at the second and Escape at the
  // tenth.
  pf.onWait = [&](int passes) {
    if (passes == 2) pf.keyHits[kKeyP] = 1;
    if (passes == 10) pf.keyHits[kKeyEscape] = 1;
  };
  EXPECT_EQ(RunToEnd(), 0);
  // The run ends at Escape with no eleventh wait, neither playing on nor sounding a close.
  EXPECT_EQ(pf.waits, 10) << "before the next pass";
  EXPECT_TRUE(pf.soundPaused) << "it was paused";
  EXPECT_TRUE(pf.plain.empty()) << "no closing sound";
}

TEST_F(PaceTest, TheWindowWithoutTheFocusHoldsTheWorldUntilItComesBack) {
  TZmb& z = AddZombie(300, 0);
  z.tb = pf.now + 100;
  // With the focus away, the world and the sounds hold as under P, though no words are spoken.
  pf.focus = 0;
  for (int i = 0; i < 50; ++i) Tick();
  EXPECT_TRUE(pf.soundPaused);
  EXPECT_EQ(z.c, nullptr) << "no breath while away";
  EXPECT_TRUE(pf.said.empty()) << "the game says nothing over the other program";
  pf.focus = 1;
  // Getting the focus back resumes play with no key, and the breath that was due comes.
  for (int i = 0; i < 10; ++i) Tick();
  EXPECT_FALSE(pf.soundPaused) << "plays on by itself";
  EXPECT_NE(z.c, nullptr);
}

TEST_F(PaceTest, AGamePausedByPStaysPausedWhenTheFocusComesBack) {
  Press(kKeyP);
  pf.focus = 0;
  Tick();
  pf.focus = 1;
  Tick();
  EXPECT_TRUE(pf.soundPaused);
  // The pause set by P lasts when the focus returns; only another P lifts it.
  EXPECT_EQ(g.pace.paused, 1);
  Press(kKeyP);
  EXPECT_FALSE(pf.soundPaused);
}

struct SnapCase {
  const char* what;
  int t, shiftLeft, shiftRight;  // presses in one tick
  std::set<int> held;
  int pixels;
  // The heading expected after one tick from a start of 10.
  double turn;  // from heading 10
  int steps;    // footsteps in that tick
};

class SnapTurnTest : public PaceTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTurnTest, GoesIntoTheHeadingSumInOneTick) {
  const SnapCase& c = GetParam();
  PlacePlayer(0, 0, 10);
  pf.keyHits[kKeyT] = c.t;
  pf.shiftHits[kKeyLeft] = c.shiftLeft;
  pf.shiftHits[kKeyRight] = c.shiftRight;
  pf.held = c.held;
  pf.mouseDx = c.pixels;
  Tick();
  // Each T turns 180, each Shift arrow 45, a mouse pixel 0.15 and a held arrow 1.8, all in one
  // sum; Shift and Right with 10 pixels is 45 + 1.5 = 46.5, more than 45, so a footstep, while 45
  // alone is none; T twice is 360, a footstep though the heading ends at 370.
  EXPECT_FLOAT_EQ(plr().a, static_cast<float>(10 + c.turn)) << c.what;
  EXPECT_EQ(Footsteps(), c.steps) << c.what << ": a turn of more than 45 degrees is a footstep";
  pf.held.clear();
  // A second tick with nothing held shows that no part of the turn carried over.
  Tick();
  EXPECT_FLOAT_EQ(plr().a, static_cast<float>(10 + c.turn)) << c.what << ": nothing kept for the next tick";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SnapTurnTest,
    ::testing::Values(
        SnapCase{"T", 1, 0, 0, {}, 0, 180, 1}, SnapCase{"T twice", 2, 0, 0, {}, 0, 360, 1},
        SnapCase{"Shift and Right", 0, 0, 1, {kKeyShift}, 0, 45, 0},
        SnapCase{"Shift and Left", 0, 1, 0, {kKeyShift}, 0, -45, 0},
        SnapCase{
            "Shift and Right, the arrow still held: no held turn on top", 0, 0, 1, {kKeyShift, kKeyRight}, 0, 45, 0},
        SnapCase{"Shift and Right with the mouse's 10 pixels", 0, 0, 1, {}, 10, 46.5, 1},
        SnapCase{"Shift and Right twice", 0, 0, 2, {}, 0, 90, 1},
        SnapCase{"T and a held arrow", 1, 0, 0, {kKeyRight}, 0, 181.8, 1}));

TEST_F(PaceTest, AnArrowPressedWithShiftTurnsNoMoreWhileItStaysHeld) {
  PlacePlayer(0, 0, 10);
  pf.shiftHits[kKeyLeft] = 1;
  // Left stays held while Shift is let go, yet only the 45 of the press turns the player: 10 - 45
  // = -35 over both ticks.
  pf.held = {kKeyLeft};  // the Shift let go first
  Tick();
  Tick();
  EXPECT_FLOAT_EQ(plr().a, -35) << "the eighth alone";
  pf.held.clear();
  Tick();
  // After a release, a plain press of Left turns by 1.8 a tick once more.
  pf.held = {kKeyLeft};  // pressed again, without a Shift
  Tick();
  EXPECT_FLOAT_EQ(plr().a, -35 - 1.8f) << "a plain press turns while held, as ever";
}

TEST(LevelGainTest, ThreeDecibelsAStepFromFullLevel) {
  for (int step = 0; step <= 10; ++step) {
    // Each step lowers the gain by 3 dB, so 10 steps make -30 dB and step 4 makes -12 dB.
    EXPECT_NEAR(20 * std::log10(LevelGain(step)), -3.0 * step, 1e-4) << "step " << step;
  }
  EXPECT_EQ(LevelGain(0), 1.0f) << "full level is the mix as it stands";
  EXPECT_EQ(LevelWords(0), "full level");
  EXPECT_EQ(LevelWords(4), "level minus 12 decibels");
}

TEST_F(PaceTest, MinusAndEqualsStepTheLevelBetweenFullAndMinusThirty) {
  struct Step {
    int minus, equals;
    int level;
  };
  // The level clamps to 0 through 10: 3 more presses of Minus go from 1 to 4, 20 stop at 10, 2
  // Minus and 1 Equals from 9 go to 10, and 30 Equals stop at 0.
  for (const Step s : {Step{1, 0, 1}, Step{3, 0, 4}, Step{20, 0, 10}, Step{1, 0, 10}, Step{0, 1, 9}, Step{2, 1, 10},
                       Step{0, 30, 0}, Step{0, 1, 0}}) {
    pf.keyHits[kKeyMinus] = s.minus;
    pf.keyHits[kKeyEquals] = s.equals;
    pf.said.clear();
    Tick();
    EXPECT_EQ(g.pace.level, s.level) << s.minus << " minus, " << s.equals << " equals";
    EXPECT_EQ(pf.masterVolume, LevelGain(s.level));
    // Exactly one message per tick, however many presses it took and even when the level stayed at
    // its bound.
    EXPECT_EQ(pf.said, std::vector<std::string>{LevelWords(s.level)}) << "said after each press";
  }
}

// The closing seconds of a game that reached its target, driven pass by
// pass through the whole program.
class ClosingTest : public GameTest {
 protected:
  // Runs the program, with `hand` acting at every wait.
  int Run(std::function<void(int waits)> hand) {
    // The handler acts at every wait, so it runs between the passes of the whole program.
    pf.onWait = std::move(hand);
    return RunToEnd();
  }
};

TEST_F(ClosingTest, EnterStartsANewGameThatEndsAsAnyOther) {
  int newGameAt = -1;
  int firstStart = -1;
  const int status = Run([&](int waits) {
    if (waits == 1) {
      // At the first wait, the first game's start time is noted and its state is changed away from
      // the start values, so the new game can be seen to reset every one of them.
      firstStart = g.startTime;
      g.plr->ammo = 2;
      g.plr->l = 1;
      g.listener.cue = 1;
      pf.keyHits[kKeyMinus] = 3;
      // Placed at 780, 0, near the target, which the next pass reaches and so starts the closing
      // seconds.
      PlacePlayer(780, 0, 0);  // reached in the second pass
    }
    if (waits == 1 + 100) {
      pf.keyHits[kKeyEnter] = 1;
      // In the closing seconds Escape is ignored and Space fires nothing, while Enter starts the
      // new game.
      pf.keyHits[kKeyEscape] = 1;  // pressed in the closing seconds: nothing
      pf.keyHits[kKeySpace] = 1;
    }
    // The pass before this wait began the new game, so its start time is this time less one tick.
    if (waits == 1 + 101) newGameAt = pf.now;
    if (waits == 1 + 102) {
      pf.keyHits[kKeyR] = 1;
    }
    // Escape ends the new game in play, at wait 111, before any closing seconds of its own.
    if (waits == 1 + 110) pf.keyHits[kKeyEscape] = 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pf.toReader, std::vector<std::string>{"Enter to play again"}) << "as the closing seconds began";
  // The closing sound plays only once, at the end of the first game.
  EXPECT_EQ(std::count(pf.calls.begin(), pf.calls.end(), "PlaySound sfx/exp.ogg"), 1) << "the first game's end";
  EXPECT_EQ(pf.waits, 1 + 110) << "the new game ran its passes and ended at Escape, not at the closing";
  EXPECT_NE(std::find(pf.calls.begin(), pf.calls.end(), "StopAll"), pf.calls.end()) << "the old sounds stopped";
  EXPECT_EQ(g.startTime, newGameAt - pf.tickMs) << "a new clock reading";
  EXPECT_NE(g.startTime, firstStart);
  // The random source is seeded with the new start time, so the new game makes a world of its own.
  EXPECT_NE(std::find(pf.calls.begin(), pf.calls.end(), "SeedRnd " + std::to_string(g.startTime)), pf.calls.end());
  EXPECT_EQ(g.zmbs.size(), 50u);
  EXPECT_EQ(g.plr->ammo, 7) << "the Space of the closing seconds fired nothing";
  EXPECT_EQ(g.plr->l, 3);
  EXPECT_EQ(g.listener.cue, 0);
  EXPECT_EQ(g.listener.pose, g.plr.get());
  EXPECT_EQ(g.pace.level, 0);
  // The three Minus presses at the first wait had lowered the first game by 9 dB; the new game
  // starts back at full.
  EXPECT_EQ(pf.masterVolume, 1.0f) << "every game starts at full level, the first lowered by 9 dB";
  EXPECT_EQ(pf.said.back(), "7 shots, 3 lives");
}

TEST_F(ClosingTest, WithoutEnterTheProgramEndsAfterSevenSecondsOfPlayNotOfPause) {
  int closingAt = -1;
  const int status = Run([&](int waits) {
    if (waits == 1) PlacePlayer(780, 0, 0);
    // The target was reached in the pass before the second wait, so the closing seconds start one
    // tick earlier than now.
    if (waits == 2) closingAt = pf.now - pf.tickMs;
    if (waits == 300) pf.keyHits[kKeyP] = 1;      // paused over the time the closing would have ended
    if (waits == 400) pf.keyHits[kKeyEnter] = 1;  // paused: no new game, and not kept
    if (waits == 450) pf.keyHits[kKeyP] = 1;
  });
  EXPECT_EQ(status, 0);
  // P is held from wait 300 to wait 450, 150 ticks, and these add onto the 7000 ms that the
  // closing seconds run in play.
  EXPECT_EQ(pf.endedAt - closingAt, 7000 + 150 * pf.tickMs) << "the three seconds paused added on";
  EXPECT_EQ(pf.calls.back(), "End 0");
}

}  // namespace
