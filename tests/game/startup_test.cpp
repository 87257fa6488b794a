// The start-up in its order, the choice of mode and back end, the sound bank,
// and the ends of a game.
#include <algorithm>

#include "tests/game/game_fixture.h"

namespace {

// An order of the start-up that a player or the rules depend on.
struct Before {
  // Prefixes matched against the start of the recorded calls; only the first matching call counts.
  std::string earlier, later;  // the first calls that begin so
  const char* why;
};

TEST_F(GameTest, StartUpCallsThePlatformInItsOrder) {
  pf.now = 4321;
  pf.modes = {{1024, 768, 32, 60}};
  Startup();
  // Returns the index of the first call that begins with the prefix. When none does, the EXPECT_NE
  // reports it and the index returned equals the number of calls.
  const auto first = [&](const std::string& start) {
    const auto call =
        std::find_if(pf.calls.begin(), pf.calls.end(), [&](const std::string& c) { return c.rfind(start, 0) == 0; });
    EXPECT_NE(call, pf.calls.end()) << "the start-up calls " << start;
    return call - pf.calls.begin();
  };
  ASSERT_GE(pf.calls.size(), 2u);
  // The fixture's clock reads 4321 before Startup; the SeedRnd check below expects that same value
  // as the seed.
  EXPECT_EQ(pf.calls.front(), "CreateTimer 50") << "the timer first, so that it ticks through the whole set-up";
  for (const Before& order :
       std::vector<Before>{{"SeedRnd 4321", "OpenDisplay", "the clock read before the display seeds the random source"},
                           {"OpenDisplay", "HideCursor", "the pointer is hidden in the window once it is open"},
                           {"HideCursor", "BackendExists", "the display is set up before the audio"},
                           {"SetBackend", "LoadSound", "the sounds are loaded for the back end that plays them"}}) {
    EXPECT_LT(first(order.earlier), first(order.later)) << order.why;
  }
  // The last two calls of the start-up are compared as a pair.
  EXPECT_EQ(std::vector<std::string>(pf.calls.end() - 2, pf.calls.end()),
            (std::vector<std::string>{"MoveCursor 512,384", "MouseXSpeed"}))
      << "the pointer centred and its motion discarded last, so that the first pass measures only the player's own";
  EXPECT_EQ(g.startTime, 4321);
  // The listener's pose is the player object itself, so later moves of the player move the
  // listening point with no copy to update.
  EXPECT_EQ(g.listener.pose, g.plr.get()) << "the sounds are placed for the player's ears";
  ASSERT_TRUE(g.plr && g.tgt);
  EXPECT_EQ(g.zmbs.size(), 50u);
  EXPECT_TRUE(g.chns.empty()) << "no sound plays before the first pass";
  // The player, shot and reach tests rely on the target standing at (800, 0) with heading 0.
  EXPECT_EQ(g.tgt->x, 800.0f);
  EXPECT_EQ(g.tgt->y, 0.0f);
  EXPECT_EQ(g.tgt->a, 0.0f);
}

// Only stp3 is missing, which is entry 2, since the files are numbered from 1 while the entries
// count from 0.
TEST_F(GameTest, BankEntriesHoldTheirNumberedFiles) {
  pf.missingFiles = {"sfx/stp3.ogg"};
  Startup();
  // brt1 to brt3 fill entries 0 to 2.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(pf.paths[g.sndBrt[k]], "sfx/brt" + std::to_string(k + 1) + ".ogg");
  for (int k = 0; k < 8; ++k) {
    if (k == 2) continue;
    EXPECT_EQ(pf.paths[g.sndStp[k]], "sfx/stp" + std::to_string(k + 1) + ".ogg");
  }
  EXPECT_EQ(g.sndStp[2], nullptr) << "a missing file leaves its entry null";
  EXPECT_EQ(pf.paths[g.sndWsh], "sfx/wsh.ogg") << "loading goes on after a missing file";
  EXPECT_EQ(pf.paths[g.sndExp], "sfx/exp.ogg");
}

// The modes the fake offers, the expected OpenDisplay argument, and the expected MoveCursor point.
struct ModeCase {
  std::vector<platform::Mode> modes;
  std::string open, centre;
};

class ModeChoiceTest : public GameTest, public ::testing::WithParamInterface<ModeCase> {};

// The rows show how the mode is picked. The largest area wins, and on a tie the earlier one is
// kept (1280x720 over 720x1280). Depth and rate always open as 32 and 60, whatever the mode lists.
// No modes at all open 0x0. The centre is half of each size, rounded down: 1365x767 gives 682,383.
TEST_P(ModeChoiceTest, OpensTheLargestModeAndCentresThePointer) {
  pf.modes = GetParam().modes;
  Startup();
  EXPECT_NE(std::find(pf.calls.begin(), pf.calls.end(), "OpenDisplay " + GetParam().open), pf.calls.end());
  EXPECT_NE(std::find(pf.calls.begin(), pf.calls.end(), "MoveCursor " + GetParam().centre), pf.calls.end());
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModeChoiceTest,
    ::testing::Values(
        ModeCase{{{1024, 768, 32, 60}, {1280, 1024, 16, 75}, {1280, 720, 32, 60}}, "1280x1024 32 60 0", "640,512"},
        ModeCase{{{1280, 720, 32, 60}, {720, 1280, 32, 60}}, "1280x720 32 60 0", "640,360"},
        ModeCase{{}, "0x0 32 60 0", "0,0"}, ModeCase{{{1365, 767, 24, 0}}, "1365x767 32 60 0", "682,383"}));

// exist holds the back-end names the fake reports as present. asked and chosen are the names the
// start-up is expected to pass.
struct BackendCase {
  std::set<std::string> exist;
  std::vector<std::string> asked;  // BackendExists, in order
  std::string chosen;
};

class BackendChoiceTest : public GameTest, public ::testing::WithParamInterface<BackendCase> {};

TEST_P(BackendChoiceTest, MakesTheFirstNameThatExistsCurrent) {
  pf.backends = GetParam().exist;
  Startup();
  std::vector<std::string> asked, set;
  for (const std::string& c : pf.calls) {
    // substr(14) removes "BackendExists " and substr(11) removes "SetBackend ", leaving just the
    // name.
    if (c.rfind("BackendExists ", 0) == 0) asked.push_back(c.substr(14));
    if (c.rfind("SetBackend ", 0) == 0) set.push_back(c.substr(11));
  }
  EXPECT_EQ(asked, GetParam().asked) << "names after the first that exists are not looked at";
  EXPECT_EQ(set, std::vector<std::string>{GetParam().chosen}) << "exactly one back end is made current";
}

// The search goes down a fixed list and stops at the first name that exists. With only the last
// present, all four are asked.
INSTANTIATE_TEST_SUITE_P(
    Table, BackendChoiceTest,
    ::testing::Values(BackendCase{{"mixer native", "mixer system", "mixer", "null"}, {"Mixer Native"}, "Mixer Native"},
                      BackendCase{{"mixer system", "mixer", "null"}, {"Mixer Native", "Mixer System"}, "Mixer System"},
                      BackendCase{{"null"}, {"Mixer Native", "Mixer System", "Mixer", "Null"}, "Null"}));

// The native back end exists but fails to open. The start-up goes on, and a call sound is still
// started in the tick.
TEST_F(GameTest, NativeOutputThatWontOpenLeavesTheGameSilentButRunning) {
  pf.backends = {"mixer native", "mixer system", "mixer", "null"};
  pf.failing = {"mixer native"};
  StartPlayerOnly();
  pf.mouseHits[platform::kMouseRight] = 1;
  Tick();
  EXPECT_EQ(pf.Started(g.sndLck).size(), 1u) << "the call is still played";
  EXPECT_TRUE(g.chns.empty()) << "and dropped at the upkeep, as a sound that no longer plays";
}

// Escape is already hit before the first pass, so RunToEnd returns 0 with no wait. The held W is
// never acted on. The fake clock is still at its starting 1000.
TEST_F(GameTest, EscapeBeforeTheFirstPassEndsAtOnce) {
  pf.keyHits[platform::kKeyEscape] = 1;
  pf.held = {platform::kKeyW};
  EXPECT_EQ(RunToEnd(), 0);
  EXPECT_EQ(pf.waits, 0) << "no pass ran";
  EXPECT_EQ(Footsteps(), 0) << "the player never moved";
  EXPECT_EQ(pf.endedAt, 1000) << "Escape ends without the pause: the clock never moved on";
  EXPECT_TRUE(pf.plain.empty()) << "and without the closing sound";
}

// onWait gets the number of waits so far. Setting Escape after the third wait lets the fourth
// check, at the head of the fourth pass, end the game.
TEST_F(GameTest, EscapeIsAskedAtTheHeadOfEveryPass) {
  pf.onWait = [&](int passes) {
    if (passes == 3) pf.keyHits[platform::kKeyEscape] = 2;
  };
  EXPECT_EQ(RunToEnd(), 0);
  EXPECT_EQ(pf.waits, 3);
  EXPECT_EQ(std::count(pf.calls.begin(), pf.calls.end(), "KeyHits 27"), 4) << "once before each pass";
  // Three passes of tickMs each after the starting 1000, with nothing added for a pause.
  EXPECT_EQ(pf.endedAt, 1000 + 3 * pf.tickMs) << "no pause after the third pass";
}

// Runs EndGame with flag 0 and then 1 on the same started world. The calls and sounds are cleared
// each round so that each flag is checked on its own. 350 waits match the 7000 ms, 20 ms per wait.
TEST_F(GameTest, EndGameWithFlagPlaysTheClosingSoundThenPausesSevenSeconds) {
  Startup();
  for (int flag : {0, 1}) {
    pf.calls.clear();
    pf.plain.clear();
    const int began = pf.now;
    const int waits = pf.waits;
    // Catches the ProcessEnded that the fake's End throws and hands back its status.
    const int status = [&] {
      try {
        EndGame(flag);
      } catch (const ProcessEnded& end) {
        return end.status;
      }
    }();
    EXPECT_EQ(status, 0) << "flag " << flag;
    EXPECT_EQ(pf.endedAt - began, 7000) << "flag " << flag << ": seven seconds of ticks";
    EXPECT_EQ(pf.waits - waits, 350) << "flag " << flag;
    EXPECT_EQ(pf.plain, flag ? std::vector<const platform::Sound*>{g.sndExp} : std::vector<const platform::Sound*>{})
        << "flag " << flag << ": only flag 1 plays the closing sound";
    if (flag) {
      EXPECT_EQ(pf.calls.front(), "PlaySound sfx/exp.ogg") << "before the pause";
    }
    EXPECT_EQ(pf.calls.back(), "End 0");
  }
}

// Player at x 780, 20 from the target, so the first tick reaches it and goes into the pause.
TEST_F(GameTest, EscapeDuringThePauseHasNoEffect) {
  StartPlayerOnly();
  PlacePlayer(780, 0, 0);
  pf.keyHits[platform::kKeyEscape] = 1;  // pressed in the pass that reaches the target: still there in the pause
  pf.onWait = [&](int passes) {
    // 50 waits of 20 ms make one second.
    if (passes % 50 == 0) pf.keyHits[platform::kKeyEscape] = 1;  // and pressed again every second of it
  };
  const int began = pf.now;
  int status = -1;
  try {
    Tick();
  } catch (const ProcessEnded& end) {
    status = end.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pf.plain, std::vector<const platform::Sound*>{g.sndExp});
  EXPECT_EQ(pf.endedAt - began, 7000) << "the pause runs its seven seconds to the end";
}

// Before each pass after a wait, the player is moved to x 780, within reach of the target, and
// every breath is made due. The second pass therefore ends before any zombie is updated, which the
// unchanged tb of 0 shows.
TEST_F(GameTest, ReachingTheTargetEndsThePassAtOnce) {
  pf.onWait = [&](int) {
    PlacePlayer(780, 0, 0);
    for (auto& z : g.zmbs) z->tb = 0;  // every zombie's breath is due
  };
  EXPECT_EQ(RunToEnd(), 0);
  EXPECT_EQ(pf.plain, std::vector<const platform::Sound*>{g.sndExp});
  // One wait after the first pass, then the 350 of the pause.
  EXPECT_EQ(pf.waits, 1 + 350) << "the game ended in the second pass, then seven seconds of ticks";
  for (auto& z : g.zmbs) EXPECT_EQ(z->tb, 0) << "no zombie was updated after the end";
}

// A platform that states nothing but its clock, which no stand-in may leave
// out: the silent defaults are the rest, and they must carry a whole game
// without a crash or a leak. Its timer moves the clock on a tick, and its End
// throws, so a game that ends comes back to the test.
struct ClockOnly : platform::Platform {
  // Holds a reference to the platform's now, so each Wait moves on by 20 ms the same clock that
  // Millisecs reads. It must not outlive its ClockOnly.
  struct TickingTimer : platform::Timer {
    explicit TickingTimer(int& clock) : now(clock) {}
    void Wait() override { now += 20; }
    int& now;
  };
  int now = 1000;
  TickingTimer timer{now};
  // Ignores the interval and always hands out the same timer, which the platform owns.
  platform::Timer* CreateTimer(int) override { return &timer; }
  int Millisecs() override { return now; }
  [[noreturn]] void End(int status) override { throw ProcessEnded{status}; }
};

// Runs at most 3000 passes on a World built over the clock-only platform. It checks after each
// pass that no channel stays listed, and that a game ending early ends with status 0 and the
// player's l at 0.
TEST(SilentDefaultsTest, CarryAGameThatOnlyHasAClock) {
  ClockOnly pf;
  World g{pf};
  SetWorld(&g);
  // The timer Startup returns is the ClockOnly's own, so each Wait advances pf.now.
  platform::Timer* tmr = Startup();
  EXPECT_EQ(g.zmbs.size(), 50u);
  int passes = 0;
  try {
    for (; passes < 3000; ++passes) {
      Pass();
      ASSERT_TRUE(g.chns.empty()) << "pass " << passes
                                  << ": the silent back end plays nothing, so nothing stays listed";
      tmr->Wait();
    }
  } catch (const ProcessEnded& end) {
    EXPECT_EQ(end.status, 0) << "a game that ends on the silent platform ends as any other";
    EXPECT_EQ(g.plr->l, 0) << "pass " << passes << ": with no keys, only the zombies' strikes can end it";
  }
  // Clears the world pointer, so that nothing keeps pointing at this test's stack World after it
  // returns.
  SetWorld(nullptr);
}

}  // namespace
