/*
 * Drives an InputRecord with SDL events built by the small helpers below and fed to Handle, and
 * with Recentre and DeviceMotion, then reads it back through KeyDown, KeyHits, ShiftHits,
 * MouseHits, MouseXSpeed, IsAt and HasFocus. The counting queries reset what they report once
 * asked, so the order of questions in each test is part of what it checks. Turning follows a set
 * rhythm: after Recentre the next MouseXSpeed is a discarding query that takes up the warp's jump,
 * and the one after that is the turn. Focus and window events decide when held states, counts and
 * the pointer's known place are dropped.
 */
#include "platform/sdl/sdl_input.h"

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace platform {
namespace {

// The event is zero-initialised, so every field not set here reads as none, the modifiers
// included; repeat marks SDL's auto-repeat of a held key.
SDL_Event Key(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event ev = {};
  ev.type = type;
  ev.key.keysym.scancode = sc;
  ev.key.repeat = repeat ? 1 : 0;
  return ev;
}

SDL_Event Button(Uint32 type, Uint8 sdl_button) {
  SDL_Event ev = {};
  ev.type = type;
  ev.button.button = sdl_button;
  return ev;
}

// The default height of 512 matches the centre the tests pass to Recentre, so MotionTo(640) is the
// pointer at the centre.
SDL_Event MotionTo(int x, int y = 512) {
  SDL_Event ev = {};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = x;
  ev.motion.y = y;
  return ev;
}

SDL_Event Window(Uint8 what) {
  SDL_Event ev = {};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = what;
  return ev;
}

class InputRecordTest : public ::testing::Test {
 protected:
  // A full press and release, so the key is not held afterwards and the next down is a new press.
  void Tap(SDL_Scancode sc) {
    in.Handle(Key(SDL_KEYDOWN, sc));
    in.Handle(Key(SDL_KEYUP, sc));
  }
  InputRecord in;
};

TEST_F(InputRecordTest, KeysAreReadByTheirPlaceOnTheKeyboard) {
  struct Case {
    SDL_Scancode sc;
    int code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, kKeyEscape}, {SDL_SCANCODE_W, kKeyW},
      {SDL_SCANCODE_A, kKeyA},           {SDL_SCANCODE_S, kKeyS},
      {SDL_SCANCODE_D, kKeyD},           {SDL_SCANCODE_LEFT, kKeyLeft},
      {SDL_SCANCODE_UP, kKeyUp},         {SDL_SCANCODE_RIGHT, kKeyRight},
      {SDL_SCANCODE_DOWN, kKeyDown},     {SDL_SCANCODE_SPACE, kKeySpace},
      {SDL_SCANCODE_RETURN, kKeyEnter},  {SDL_SCANCODE_KP_ENTER, kKeyEnter},  // the keypad's Enter is Enter
      {SDL_SCANCODE_H, kKeyH},           {SDL_SCANCODE_R, kKeyR},
      {SDL_SCANCODE_F, kKeyF},           {SDL_SCANCODE_B, kKeyB},
      {SDL_SCANCODE_P, kKeyP},           {SDL_SCANCODE_T, kKeyT},
      {SDL_SCANCODE_LSHIFT, kKeyShift},  {SDL_SCANCODE_RSHIFT, kKeyShift},  // either Shift
      {SDL_SCANCODE_MINUS, kKeyMinus},   {SDL_SCANCODE_EQUALS, kKeyEquals}};
  // Each key is released before the next case, so a key left held can't satisfy a later case.
  // Asking KeyHits also clears that key's count.
  for (const Case& c : cases) {
    in.Handle(Key(SDL_KEYDOWN, c.sc));
    EXPECT_EQ(in.KeyDown(c.code), 1) << "scancode " << c.sc << " is held as key " << c.code;
    EXPECT_EQ(in.KeyHits(c.code), 1) << "scancode " << c.sc << " counts as a press of key " << c.code;
    in.Handle(Key(SDL_KEYUP, c.sc));
    EXPECT_EQ(in.KeyDown(c.code), 0) << "key " << c.code << " is released with its scancode";
  }
}

TEST_F(InputRecordTest, AKeyOfAnotherLayoutDoesNotMoveThePlayer) {
  // On AZERTY the key labelled Z sits where W is: its scancode is W's. The
  // scancode Z is the key below A, and must not walk.
  in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_Z));
  EXPECT_EQ(in.KeyDown(kKeyW), 0) << "only the key at W's place walks ahead";
}

// One real down followed by five downs flagged as repeats: a count of 1 shows that repeats add no
// hits, while KeyDown stays 1.
TEST_F(InputRecordTest, RepeatsWhileHeldAreNoPresses) {
  in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  for (int i = 0; i < 5; ++i) in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, true));
  EXPECT_EQ(in.KeyHits(kKeyEscape), 1) << "Escape held down counts once";
  EXPECT_EQ(in.KeyDown(kKeyEscape), 1) << "a held key stays held through its repeats";
}

TEST_F(InputRecordTest, HitsCountPressesAndTheQuestionResetsThem) {
  Tap(SDL_SCANCODE_ESCAPE);
  Tap(SDL_SCANCODE_ESCAPE);
  EXPECT_EQ(in.KeyHits(kKeyEscape), 2) << "two presses since last asked";
  EXPECT_EQ(in.KeyHits(kKeyEscape), 0) << "asking resets the count";
}

TEST_F(InputRecordTest, MouseButtonsFollowTheGamesNumbering) {
  struct Case {
    Uint8 sdl;
    int game;
  };
  const Case cases[] = {
      {SDL_BUTTON_LEFT, kMouseLeft}, {SDL_BUTTON_RIGHT, kMouseRight}, {SDL_BUTTON_MIDDLE, kMouseMiddle}};
  // MouseHits resets each count it reads, so asking all three buttons after each press leaves
  // every count at zero for the next case, and only the button just pressed can read 1.
  for (const Case& c : cases) {
    in.Handle(Button(SDL_MOUSEBUTTONDOWN, c.sdl));
    in.Handle(Button(SDL_MOUSEBUTTONUP, c.sdl));
    for (const Case& other : cases) {
      EXPECT_EQ(in.MouseHits(other.game), other.game == c.game ? 1 : 0)
          << "SDL button " << int(c.sdl) << " is the game's button " << c.game << ", not " << other.game;
    }
  }
}

TEST_F(InputRecordTest, ASecondDownReportOfAHeldButtonIsNoPress) {
  in.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  in.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
  EXPECT_EQ(in.MouseHits(kMouseLeft), 1) << "the button never went up in between";
}

// Runs once for a lost focus and once for a gained one. The release at the end of each round lets
// the next round's button down count as a fresh press.
TEST_F(InputRecordTest, FocusChangesClearHeldStatesAndCounts) {
  for (Uint8 what : {Uint8{SDL_WINDOWEVENT_FOCUS_LOST}, Uint8{SDL_WINDOWEVENT_FOCUS_GAINED}}) {
    in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
    Tap(SDL_SCANCODE_ESCAPE);
    in.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    in.Handle(Window(what));
    EXPECT_EQ(in.KeyDown(kKeyW), 0) << "focus event " << int(what) << " clears a held key";
    EXPECT_EQ(in.KeyHits(kKeyEscape), 0) << "focus event " << int(what) << " loses an Escape not yet asked for";
    EXPECT_EQ(in.MouseHits(kMouseLeft), 0) << "focus event " << int(what) << " clears a button's count";
    // Counting 1 here shows that the focus event also let go of the held button; otherwise this
    // down would be a second report of a held button, which counts nothing.
    in.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT));
    EXPECT_EQ(in.MouseHits(kMouseLeft), 1) << "after focus event " << int(what) << " the button presses anew";
    in.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT));
  }
}

// In the test above, a gain that follows a loss clears the counts, while a first gain with no loss
// before it keeps them.
TEST_F(InputRecordTest, TheWindowsFirstActivationKeepsAnEarlyEscape) {
  Tap(SDL_SCANCODE_ESCAPE);
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(in.KeyHits(kKeyEscape), 1) << "SDL reports the new window's focus late; a press made before that stands";
}

TEST_F(InputRecordTest, OtherWindowEventsKeepTheInput) {
  in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_W));
  in.Handle(Window(SDL_WINDOWEVENT_EXPOSED));
  in.Handle(Window(SDL_WINDOWEVENT_CLOSE));
  EXPECT_EQ(in.KeyDown(kKeyW), 1) << "a redraw or a close request doesn't let go of the keys";
}

// The first report only sets the starting place at 100. Then 130 gives 30, and 120, after the
// question, gives 120 - 130 = -10.
TEST_F(InputRecordTest, MouseSpeedIsMotionSinceLastAsked) {
  in.Handle(MotionTo(100));
  in.Handle(MotionTo(130));
  EXPECT_EQ(in.MouseXSpeed(), 30) << "from where the first report saw the pointer to the latest";
  in.Handle(MotionTo(120));
  EXPECT_EQ(in.MouseXSpeed(), -10) << "moving left is negative";
  EXPECT_EQ(in.MouseXSpeed(), 0) << "no motion since last asked";
}

// Recentre moves the known place to 640, so the warp's late report of 640 adds nothing, and 645
// gives 5 rather than 645 - 700.
TEST_F(InputRecordTest, TheRecentringJumpIsNoTurn) {
  in.Handle(MotionTo(640));
  in.MouseXSpeed();
  in.Handle(MotionTo(700));  // the player moves 60 right
  EXPECT_EQ(in.MouseXSpeed(), 60) << "the player's own movement";
  in.Recentre(640, 512);
  EXPECT_EQ(in.MouseXSpeed(), 0) << "the warp back to the centre is not movement";
  in.Handle(MotionTo(640));  // the warp's own report, arriving late
  in.Handle(MotionTo(645));
  EXPECT_EQ(in.MouseXSpeed(), 5) << "only what the player moved after the re-centring";
}

TEST_F(InputRecordTest, EveryPixelBetweenTwoTurnsTurnsThePlayerOnce) {
  // A tick asks for its turn, re-centres the pointer at 640 and asks again to
  // take up the jump. Motion events come whenever the window system sends
  // them: 640 after the re-centring is the warp's own report.
  struct Case {
    // The x positions reported at three points of the tick: before Recentre, between Recentre and
    // the discarding query, and after that query; turn is the next tick's answer.
    const char* when;
    std::vector<int> before_recentre, before_discard, after_discard;
    int turn;
  };
  // In "all of them", 700 is 60 made before the warp and 760 is another 60 made before the warp's
  // own report of 640. After it, 650 adds 10, and 660 adds 10 more after the discard, 140 in all.
  // The discarding query answers 0 even when real motion came in before it, and that motion is
  // kept for the next answer rather than lost.
  const Case cases[] = {
      {"reported after the re-centring's discard", {}, {}, {640, 700}, 60},
      {"made before a warp that followed an unreported one, reported after it", {700}, {710, 640}, {}, 70},
      {"the hand back at the centre before the re-centring", {700, 640}, {}, {}, 0},
      {"the hand back at the centre after the re-centring", {}, {}, {700, 640}, 0},
      {"reported between the turn and the re-centring", {790}, {640}, {}, 150},
      {"made before the warp, reported after it", {}, {790, 640}, {}, 150},
      {"made after the warp, taken up by the discarding query", {}, {640, 700}, {}, 60},
      {"all of them", {700}, {760, 640, 650}, {660}, 60 + 60 + 10 + 10},
      {"none: the warp is never reported", {}, {}, {}, 0},
  };
  for (const Case& c : cases) {
    InputRecord rec;
    // Start-up: a centring, the warp's report and the discarding query, so each case begins at the
    // centre with nothing owed.
    rec.Recentre(640, 512);  // start-up
    rec.Handle(MotionTo(640));
    rec.MouseXSpeed();
    // A tick with the mouse held still: the warp finds the pointer at the
    // centre already, and the window system reports nothing.
    ASSERT_EQ(rec.MouseXSpeed(), 0) << c.when << ": a tick's turn, the mouse held still";
    rec.Recentre(640, 512);
    ASSERT_EQ(rec.MouseXSpeed(), 0) << c.when << ": a warp onto the pointer's own place";
    ASSERT_EQ(rec.MouseXSpeed(), 0) << c.when << ": this tick's turn, the mouse held still";
    for (int x : c.before_recentre) rec.Handle(MotionTo(x));
    rec.Recentre(640, 512);
    for (int x : c.before_discard) rec.Handle(MotionTo(x));
    EXPECT_EQ(rec.MouseXSpeed(), 0) << c.when << ": the query after the re-centring takes up only the jump";
    for (int x : c.after_discard) rec.Handle(MotionTo(x));
    EXPECT_EQ(rec.MouseXSpeed(), c.turn) << c.when << ": the next tick's turn";
  }
}

// IsAt is true only where the latest known place is exactly that point. It is false before any
// event, after Recentre until the discarding query, and once the pointer has left the window.
TEST_F(InputRecordTest, TheWarpIsSparedOnlyWhereThePointerIsKnownToBeThere) {
  EXPECT_FALSE(in.IsAt(640, 512)) << "no event has placed the pointer yet";
  in.Handle(MotionTo(640, 500));
  EXPECT_FALSE(in.IsAt(640, 512)) << "the height counts too";
  in.Handle(MotionTo(640, 512));
  EXPECT_TRUE(in.IsAt(640, 512)) << "the latest event put it there";
  in.Recentre(640, 512);
  EXPECT_FALSE(in.IsAt(640, 512)) << "a report of motion may still be on its way";
  in.MouseXSpeed();
  EXPECT_TRUE(in.IsAt(640, 512)) << "the warp has put it there";
  in.Handle(Window(SDL_WINDOWEVENT_LEAVE));
  EXPECT_FALSE(in.IsAt(640, 512)) << "outside the window it moves unreported";
}

// The player switches to another program and back: where the pointer went
// meanwhile is no turn, and neither is where it is first seen again.
TEST_F(InputRecordTest, AwayAndBackIsNoTurn) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    int turn;
  };
  // Each case starts centred, with the discard done, then replays its events. Only motion after
  // the pointer is seen again inside a focused window counts, as the last case's 125 - 100 = 25
  // shows.
  const Case cases[] = {
      {"moved over the window while another program has the keyboard",
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), MotionTo(100), MotionTo(900)},
       0},
      {"the window back under a pointer that moved while away",
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED), MotionTo(100)},
       0},
      {"moved over the window while away, then back",
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), MotionTo(100), Window(SDL_WINDOWEVENT_FOCUS_GAINED), MotionTo(300)},
       0},
      {"out of the window and in at its edge",
       {Window(SDL_WINDOWEVENT_LEAVE), Window(SDL_WINDOWEVENT_ENTER), MotionTo(0)},
       0},
      {"back, then moved by the player",
       {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_FOCUS_GAINED), MotionTo(100), MotionTo(125)},
       25},
  };
  for (const Case& c : cases) {
    InputRecord rec;
    rec.Handle(MotionTo(640));
    rec.Recentre(640, 512);
    rec.MouseXSpeed();
    for (const SDL_Event& ev : c.events) rec.Handle(ev);
    EXPECT_EQ(rec.MouseXSpeed(), c.turn) << c.what;
  }
}

// Trace: 300 on entry, a centring, 600 while loading, then a second centring and its report of
// 640. The discarding query answers 0, and only 650 - 640 = 10 counts.
TEST_F(InputRecordTest, MotionBeforeTheGameFirstAsksIsNoTurn) {
  in.Handle(MotionTo(300));  // the pointer enters the new window
  in.Recentre(640, 512);
  in.Handle(MotionTo(640));
  in.Handle(MotionTo(600));  // a hand on the mouse while the sounds load
  in.Recentre(640, 512);
  in.Handle(MotionTo(640));
  EXPECT_EQ(in.MouseXSpeed(), 0) << "start-up's discarding query";
  in.Handle(MotionTo(650));
  EXPECT_EQ(in.MouseXSpeed(), 10) << "only what was moved since the pointer was centred for the game";
}

// A slow turn, one small move a tick, turns as far as a quick one of the
// same distance: what a move leaves of a pixel is kept for the next answer.
TEST_F(InputRecordTest, EveryFractionOfAPixelTurnsThePlayer) {
  struct Case {
    double move;
    int moves;
    int whole;  // the pixels that the moves add up to
  };
  // In 256ths of a pixel, as Wayland's and X's fixed point numbers carry them.
  const Case cases[] = {{0.25, 100, 25}, {0.5, 41, 20}, {0.875, 40, 35}, {-0.375, 30, -11}, {-0.9375, 11, -10}};
  // For example, 0.5 × 41 = 20.5 yields 20, and -0.375 × 30 = -11.25 yields -11. The whole pixels
  // are paid out a pixel at most per question and the fraction stays behind.
  for (const Case& c : cases) {
    InputRecord rec;
    rec.Recentre(640, 512);
    rec.MouseXSpeed();
    int turned = 0;
    for (int i = 0; i < c.moves; ++i) {
      rec.DeviceMotion(c.move);
      const int answer = rec.MouseXSpeed();
      EXPECT_LE(std::abs(answer), 1) << c.move << " px a tick turns at most a pixel at a time";
      turned += answer;
    }
    EXPECT_EQ(turned, c.whole) << c.moves << " moves of " << c.move << " px add up to their whole pixels";
  }
}

// The window system may report a move twice, as the device's own motion and
// in the pointer's place, or only in the pointer's place.
TEST_F(InputRecordTest, AMoveTurnsOnceWhereverItIsReported) {
  // Trace: 700 gives 60 from the pointer alone. A device move of 10.25 with its matching pointer
  // report of 710 gives 10 and keeps 0.25. After the re-centring, -0.125 leaves 0.125, and 0.875
  // more makes 1. Then 651 - 641 with no device report gives 10, and device motion between losing
  // and regaining focus gives 0.
  in.Handle(MotionTo(640));
  in.Recentre(640, 512);
  in.MouseXSpeed();
  in.Handle(MotionTo(700));
  EXPECT_EQ(in.MouseXSpeed(), 60) << "a move seen only in the pointer's place";
  in.DeviceMotion(10.25);
  in.Handle(MotionTo(710));
  EXPECT_EQ(in.MouseXSpeed(), 10) << "a move reported both ways counts once, from the device's report";
  in.Recentre(640, 512);
  in.Handle(MotionTo(640));
  EXPECT_EQ(in.MouseXSpeed(), 0) << "the re-centring's discarding query";
  in.DeviceMotion(-0.125);
  EXPECT_EQ(in.MouseXSpeed(), 0) << "0.25 left over and 0.125 back make no whole pixel";
  in.DeviceMotion(0.875);
  in.Handle(MotionTo(641));
  EXPECT_EQ(in.MouseXSpeed(), 1) << "the fraction carried over adds to the next move";
  in.Handle(MotionTo(651));
  EXPECT_EQ(in.MouseXSpeed(), 10) << "a warp of another program's, which no device reports, still counts";
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  in.DeviceMotion(50);
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(in.MouseXSpeed(), 0) << "the device moved while another program had the keyboard";
}

// ShiftHits goes by the modifiers on the down event itself: the right arrow came with KMOD_RSHIFT
// though no Shift key was ever pressed, the left arrow had none, and the repeat counts for
// neither.
TEST_F(InputRecordTest, APressWithAShiftHeldCountsForShiftHitsByTheEventsOwnModifiers) {
  SDL_Event down = Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT);
  down.key.keysym.mod = KMOD_RSHIFT;
  in.Handle(down);
  in.Handle(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT));
  Tap(SDL_SCANCODE_LEFT);  // without a Shift
  down.key.repeat = 1;     // a repeat is no press, with a Shift or without
  in.Handle(down);
  EXPECT_EQ(in.ShiftHits(kKeyRight), 1) << "both keys up again before the game looked";
  EXPECT_EQ(in.ShiftHits(kKeyRight), 0) << "the question resets the count";
  EXPECT_EQ(in.ShiftHits(kKeyLeft), 0);
  EXPECT_EQ(in.KeyHits(kKeyRight), 1) << "and counted as a press of the key itself";
  EXPECT_EQ(in.KeyHits(kKeyLeft), 1);
  down.key.repeat = 0;
  in.Handle(down);
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(in.ShiftHits(kKeyRight), 0) << "cleared with the focus, as every count is";
}

// HasFocus starts at 1 and changes here only on focus events; minimising after a loss leaves it at
// 0.
TEST_F(InputRecordTest, TheFocusIsTheWindowsUntilAnotherProgramTakesIt) {
  EXPECT_EQ(in.HasFocus(), 1) << "before the window's first activation";
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(in.HasFocus(), 1);
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(in.HasFocus(), 0);
  in.Handle(Window(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_EQ(in.HasFocus(), 0);
  in.Handle(Window(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_EQ(in.HasFocus(), 1);
}

// F1 and the extra button map to no game code, and none of -1, 0 and 1000 names a key or button,
// so every query answers 0 for them.
TEST_F(InputRecordTest, UnknownKeysAndButtonsAnswerNothing) {
  in.Handle(Key(SDL_KEYDOWN, SDL_SCANCODE_F1));
  in.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1));
  for (int code : {-1, 0, 1000}) {
    EXPECT_EQ(in.KeyDown(code), 0) << "key code " << code << " is no key";
    EXPECT_EQ(in.KeyHits(code), 0) << "key code " << code << " is no key";
    EXPECT_EQ(in.ShiftHits(code), 0) << "key code " << code << " is no key";
    EXPECT_EQ(in.MouseHits(code), 0) << "button " << code << " is no button";
  }
}

}  // namespace
}  // namespace platform
