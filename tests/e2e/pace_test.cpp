// The player's pace in the real program: P and the focus hold the world and
// every sound where it stands, T and Shift with an arrow turn at once as F
// reads back, Minus lowers the game's level by 3 dB a press, and Enter in the
// closing seconds starts another game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "accessibility_bus.h"
#include "captured_audio.h"
#include "scene.h"
#include "speech_server.h"
#include "worlds.h"

namespace e2e {
namespace {

using Seconds = std::chrono::duration<double>;

// How a shot fired before a hold comes through it: the silence of the hold,
// and the shot found whole once that silence is cut out.
struct HeldShot {
  double silent_seconds = 0;
  bool split = false;  // the hold began while the shot played
  Match whole;
};

HeldShot HearHeldShot(const Scene& s, std::size_t fired) {
  const Clip out = s.Capture(fired);
  const Clip sht = DecodeSound(Scene::OriginalSfx("sht"));
  HeldShot h;
  const Span silence = LongestSilence(out);
  h.silent_seconds = static_cast<double>(silence.Frames()) / kRate;
  h.whole = SoundSearch(Without(out, silence), sht, 0, out.Frames() - silence.Frames()).Best();
  h.split = h.whole.frame < silence.first && silence.first < h.whole.frame + sht.Frames();
  return h;
}

// Until the output from frame from on holds a sample at least half of full
// scale, as the shot's head is: it has begun to sound. False after seconds.
// The shot fired at `fired` was held for the world's hold, `why`: silent
// for most of it, cut in two by it, and whole again around it at its level.
void ExpectHeldShot(const Scene& s, std::size_t fired, const char* why) {
  const HeldShot h = HearHeldShot(s, fired);
  EXPECT_GT(h.silent_seconds, 1.5) << "not a sample while " << why;
  EXPECT_TRUE(h.split) << "the hold (" << why << ") came in the middle of the shot";
  // The hold fades the mix out over a block and back in over another, so
  // that it never clicks; landing in the shot's loud head, the two fades
  // take up to a tenth of its level and some of its fit. A shot that
  // started again, or went on while held, fits far worse.
  EXPECT_GT(h.whole.fit, 0.9) << "the shot went on from where it held (" << why << ")";
  EXPECT_NEAR(h.whole.Level(), 1.0, 0.15) << why;
  std::printf("[ measured ] %s %.3f s of silence; the shot around it: fit %.4f level %.4f\n", why, h.silent_seconds,
              h.whole.fit, h.whole.Level());
}

bool AwaitLoud(Scene& s, std::size_t from, double seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + Seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    const Clip out = s.Capture(from);
    for (std::size_t i = 0; i < out.Frames(); ++i) {
      if (std::fabs(out.left[i]) >= 0.5f || std::fabs(out.right[i]) >= 0.5f) return true;
    }
    s.Sleep(0.01);
  }
  return false;
}

std::map<std::string, std::string> Joined(std::map<std::string, std::string> a,
                                          const std::map<std::string, std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(Pace, PHoldsTheWorldAndEverySoundAndPlaysOnFromThere) {
  SpeechServer speech;
  Scene s;
  s.StartPlaying(speech.Env());
  const std::size_t fired = s.FramesNow();
  s.Key("space");
  ASSERT_TRUE(AwaitLoud(s, fired)) << "the shot";
  s.Key("p");  // into the shot, which lasts 0.8 s
  speech.AwaitSaid(1);
  // Every press that would move the world, while paused; then R, which
  // answers.
  for (const char* key : {"space", "Return", "t", "b"}) s.Key(key);
  s.Key("r");
  speech.AwaitSaid(2);
  s.Sleep(1.5);
  s.Key("p");
  speech.AwaitSaid(3);
  s.Sleep(1.5);  // the rest of the shot
  s.Key("r");
  speech.AwaitSaid(4);
  s.Key("p");
  const std::vector<std::string> said = speech.AwaitSaid(5);
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "Escape while paused; stderr: " << s.Stderr();
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "ends the game at once";

  ASSERT_EQ(said.size(), 5u);
  EXPECT_NE(said[0].find("paused"), std::string::npos) << said[0];
  EXPECT_EQ(said[1], "6 shots, 3 lives") << "R answers while paused";
  EXPECT_EQ(said[2], "playing on");
  EXPECT_EQ(said[3], "6 shots, 3 lives") << "the Space pressed while paused was not kept";
  ExpectHeldShot(s, fired, "paused");
}

TEST(Pace, AwayFromTheWindowTheWorldHoldsAndPlaysOnOnReturn) {
  Scene s;
  s.StartPlaying();
  const std::string game = s.AwaitWindow();
  s.StartClient("other", {"xev", "-geometry", "1280x1024+0+0", "-name", "earshot-away"});
  const std::string found = s.Ask({"xdotool", "search", "--sync", "--name", "^earshot-away$"});
  const std::string other = found.substr(0, found.find('\n'));
  ASSERT_FALSE(other.empty()) << "the other program's window appears";
  const std::size_t fired = s.FramesNow();
  s.Key("space");
  ASSERT_TRUE(AwaitLoud(s, fired)) << "the shot";
  s.Ask({"xdotool", "windowfocus", "--sync", other});
  s.Sleep(2.0);
  EXPECT_TRUE(s.Running()) << "away is no end";
  s.Ask({"xdotool", "windowfocus", "--sync", game});
  s.Sleep(1.5);
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "stderr: " << s.Stderr();
  ExpectHeldShot(s, fired, "away");
}

TEST(Pace, TAndShiftWithAnArrowTurnAtOnceAsFReadsBack) {
  SpeechServer speech;
  Scene s;
  s.StartPlaying(speech.Env());
  const std::vector<std::pair<std::vector<const char*>, const char*>> steps = {
      {{"t"}, "south, 180"},
      {{"shift+Right"}, "south-west, 225"},
      {{"shift+Left", "shift+Left"}, "south-east, 135"},
      {{"t"}, "north-west, 315"},
  };
  std::size_t n = 0;
  for (const auto& step : steps) {
    for (const char* key : step.first) s.Key(key);
    s.Key("f");
    speech.AwaitSaid(++n);
  }
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));
  const std::vector<std::string> said = speech.Said();
  ASSERT_EQ(said.size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(said[i], steps[i].second) << "after step " << i;
}

TEST(Pace, MinusLowersAShotByThreeDecibelsAPressAndEqualsRaisesIt) {
  SpeechServer speech;
  Scene s;
  s.StartPlaying(speech.Env());
  const Clip head = DecodeSound(Scene::OriginalSfx("sht")).Head(0.5);
  std::size_t said = 0;
  const auto shot = [&] {
    const std::size_t from = s.FramesNow();
    s.Key("space");
    s.Sleep(1.0);
    return SoundSearch(s.Capture(), head, from, s.FramesNow()).Best();
  };
  const auto press = [&](const char* key, const char* words) {
    s.Key(key);
    const std::vector<std::string> all = speech.AwaitSaid(++said);
    EXPECT_EQ(all.size() >= said ? all[said - 1] : "", words);
  };
  std::vector<Match> shots = {shot()};
  press("minus", "level minus 3 decibels");
  shots.push_back(shot());
  press("minus", "level minus 6 decibels");
  shots.push_back(shot());
  press("equal", "level minus 3 decibels");
  press("equal", "full level");
  shots.push_back(shot());
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));

  const double want[] = {0, -3, -6, 0};
  std::printf("[ measured ] the shot's level by presses:");
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const double db = 20 * std::log10(shots[i].Level());
    EXPECT_GT(shots[i].fit, 0.6) << "shot " << i << " heard";
    EXPECT_NEAR(db, want[i], 0.5) << "shot " << i;
    std::printf(" %.2f dB (fit %.3f)", db, shots[i].fit);
  }
  std::printf("; steps %.2f and %.2f dB\n", 20 * std::log10(shots[1].Level() / shots[0].Level()),
              20 * std::log10(shots[2].Level() / shots[1].Level()));
  EXPECT_NEAR(20 * std::log10(shots[1].Level() / shots[0].Level()), -3, 0.2);
  EXPECT_NEAR(20 * std::log10(shots[2].Level() / shots[1].Level()), -3, 0.2);
}

TEST(Pace, EnterInTheClosingSecondsStartsANewGameThatEndsAsAnyOther) {
  AccessibilityBus a11y;
  a11y.SetScreenReaderEnabled(true);
  SpeechServer speech;
  Scene s(worlds::kStruck);
  s.StartDisplay();
  auto t0 = std::chrono::steady_clock::now();
  s.StartGame(Joined(a11y.Env(), speech.Env()));
  s.AwaitWindow();
  s.AwaitSound();
  s.AwaitLoop();
  const double fresh = Seconds(std::chrono::steady_clock::now() - t0).count();
  // Struck for the third time, standing at the start.
  const auto closing = [&] {
    for (const std::string& w : speech.Said()) {
      if (w == "Enter to play again") return true;
    }
    return false;
  };
  const auto deadline = std::chrono::steady_clock::now() + Seconds(worlds::kStruckEndsMs / 1000.0 + 15);
  while (!closing() && std::chrono::steady_clock::now() < deadline && s.Running()) s.Sleep(0.02);
  ASSERT_TRUE(closing()) << "said as the closing seconds begin; said: " << speech.Said().size();
  const auto began = std::chrono::steady_clock::now();
  s.Key("Escape");
  EXPECT_FALSE(s.LoopRuns(0.5)) << "the closing seconds: no pass runs";
  ASSERT_TRUE(s.Running()) << "Escape does nothing in the closing seconds";
  t0 = std::chrono::steady_clock::now();
  s.Key("Return");
  ASSERT_TRUE(s.LoopRuns(5)) << "a new game's passes";
  const double again = Seconds(std::chrono::steady_clock::now() - t0).count();
  const std::size_t before = speech.Said().size();
  s.Key("r");
  const std::vector<std::string> said = speech.AwaitSaid(before + 1);
  ASSERT_EQ(said.size(), before + 1);
  EXPECT_EQ(said.back(), "7 shots, 3 lives") << "a new player";
  // Past the end of the first game's seven seconds: the program goes on.
  s.Sleep(std::max(0.0, 8.0 - Seconds(std::chrono::steady_clock::now() - began).count()));
  ASSERT_TRUE(s.Running()) << "the new game outlives the first one's closing seconds";
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "and Escape ends it as any other; stderr: " << s.Stderr();
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5);
  std::printf("[ measured ] a fresh start to its first pass %.3f s; Enter to the new game's pass %.3f s (%.2f of it)\n",
              fresh, again, again / fresh);
}

}  // namespace
}  // namespace e2e
