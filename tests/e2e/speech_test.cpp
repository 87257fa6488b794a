// Playing without a mouse, with the words through a speech server of the
// scene's own: each speaking key answered, the arrows' turn heard in the
// target's call and read back by F, Space and Enter heard, the game without
// any speech server, and the name said on focus only to a screen reader's
// user.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>

#include "accessibility_bus.h"
#include "scene.h"
#include "speech_server.h"
#include "target_calls.h"
#include "worlds.h"

namespace e2e {
namespace {

// The whole degrees that F's words end with ("west, 270"); -1 where none.
int SpokenDegrees(const std::string& words) {
  // The last ", " is taken, so for "north, 0" the digits start two past it and give 0.
  const std::size_t comma = words.rfind(", ");
  if (comma == std::string::npos) return -1;
  // stoi throws on text that starts with no number, or on one too large; both read as no degrees.
  try {
    return std::stoi(words.substr(comma + 2));
  } catch (const std::exception&) {
    return -1;
  }
}

// insert skips keys that a already holds, so where both maps name a variable, a's value stands.
std::map<std::string, std::string> Joined(std::map<std::string, std::string> a,
                                          const std::map<std::string, std::string>& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(Speech, EachSpeakingKeyIsAnsweredInWords) {
  SpeechServer speech;
  Scene s;
  s.StartPlaying(speech.Env());
  // Each answer waited for, so that none cuts short the one before.
  s.Key("h");
  speech.AwaitSaid(1);
  s.Key("r");
  speech.AwaitSaid(2);
  // Space says nothing, so there is no message to wait for; the pause lets the shot be counted
  // before R reads it.
  s.Key("space");
  s.Sleep(0.2);
  s.Key("r");
  speech.AwaitSaid(3);
  s.Key("f");
  speech.AwaitSaid(4);
  s.Key("b");
  speech.AwaitSaid(5);
  s.Key("b");
  // Collected before Escape, so the game's exit can add nothing to the list that is checked.
  const std::vector<std::string> said = speech.AwaitSaid(6);
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "Escape ends the game; stderr: " << s.Stderr();

  ASSERT_EQ(said.size(), 6u) << "one message for each key, and nothing else said";
  // The trailing space makes R, F and B match as key names standing alone, not as capitals
  // anywhere in the help text.
  for (const char* key : {"Arrows", "Space", "Enter", "R ", "F ", "B ", "Escape"}) {
    EXPECT_NE(said[0].find(key), std::string::npos) << "H names the control " << key << ": " << said[0];
  }
  EXPECT_EQ(said[1], "7 shots, 3 lives") << "R at the start";
  EXPECT_EQ(said[2], "6 shots, 3 lives") << "R after Space fired once";
  EXPECT_EQ(said[3], "north, 0") << "F before any turn: the start is north";
  EXPECT_EQ(said[4], "behind cue on") << "B switches the cue on from its start, off";
  EXPECT_EQ(said[5], "behind cue off") << "B again switches it off";
  // No line at all, since the game reached the server.
  EXPECT_TRUE(s.StderrLines("earshot: no speech").empty()) << "the server was there";
}

TEST(Speech, ArrowsTurnTheCallAsFReadsItAndSpaceAndEnterAreHeard) {
  Match before, after, keypad, shot;
  int spoken = -1;
  double held = 0;
  std::size_t fired = 0;
  SpeechServer speech;
  Scene s;
  s.StartPlaying(speech.Env());
  // Each call is made with the Return key; the keypad's Enter is checked later with a TargetCalls
  // of its own.
  TargetCalls calls(s, "Return");
  before = calls.Listen();
  // Left, a quarter turn: the call moves from the right, where the start
  // heading puts it, to the left.
  const auto down = std::chrono::steady_clock::now();
  s.KeyDown("Left");
  s.Sleep(1.0);
  s.KeyUp("Left");
  // Wall time from press to release, including the key calls themselves; the turn rate is divided
  // by it.
  held = std::chrono::duration<double>(std::chrono::steady_clock::now() - down).count();
  s.Sleep(0.4);  // the footstep of the turn dies away
  s.Key("f");
  const std::vector<std::string> said = speech.AwaitSaid(1);
  // spoken stays -1 when F says nothing, which the ASSERT_GE below catches.
  if (!said.empty()) spoken = SpokenDegrees(said[0]);
  after = calls.Listen();
  s.Sleep(1.2);  // the call is refused within a second of the last
  keypad = TargetCalls(s, "KP_Enter").Call();
  // The output frame before Space, where the search for the shot begins.
  fired = s.FramesNow();
  s.Key("space");
  s.Sleep(1.0);
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));

  // The call's expected level at 800 units: exp(-800 / 200) = exp(-4), about 0.018.
  const double level = std::exp(-800 / kCallReach);
  EXPECT_GT(before.Level(), 0.85 * level) << "Enter calls the target, heard from 800 units away";
  EXPECT_NEAR(before.Pan(), PanAt(worlds::kAloneHeading), 0.06) << "at the start heading";
  ASSERT_EQ(said.size(), 1u) << "F answers once";
  ASSERT_GE(spoken, 0) << "F says the degrees: " << said[0];
  // A quarter turn left reads as 270, and Wrapped gives 270 - 360 * ceil(90 / 360) = -90.
  const double turned = Wrapped(spoken);
  EXPECT_NEAR(turned, -90, 30) << "a second of Left turns about a quarter turn left: " << said[0];
  EXPECT_GT(after.Level(), 0.85 * level) << "Enter calls again after the turn";
  EXPECT_NEAR(after.Pan(), PanAt(worlds::kAloneHeading + turned), 0.06)
      << "the call is heard where the heading F reads puts it";
  EXPECT_GT(keypad.Level(), 0.85 * level) << "the keypad's Enter calls too";
  const Clip out = s.Capture();
  // Only the first half second of the shot's sound is searched for.
  const Clip sht = DecodeSound(Scene::OriginalSfx("sht")).Head(0.5);
  shot = SoundSearch(out, sht, fired, out.Frames()).Best();
  EXPECT_GT(shot.fit, 0.6) << "Space fires: the shot is heard";
  EXPECT_NEAR(shot.Level(), 1.0, 0.15) << "at full level";
  // For example -(-90) / 1.0 s gives 90 degrees a second.
  const double rate = -turned / held;
  EXPECT_GT(rate, 60) << "a held arrow turns 90 degrees a second, less only by ticks a stall took";
  EXPECT_LT(rate, 100) << "and no faster";
  std::printf(
      "[ measured ] Left held %.3f s, F says \"%s\": %.1f degrees a second; call pans %.4f before "
      "(predicted %.4f), %.4f after (predicted %.4f); keypad call level %.5f; shot level %.4f fit %.3f\n",
      held, said[0].c_str(), rate, before.Pan(), PanAt(worlds::kAloneHeading), after.Pan(),
      PanAt(worlds::kAloneHeading + turned), keypad.Level(), shot.Level(), shot.fit);
}

TEST(Speech, WithNoSpeechServerTheKeysSayNothingAndTheGamePlaysOn) {
  Scene s;
  // A socket path that no SpeechServer of this test listens on, so every attempt to speak fails.
  const fs::path nowhere = fs::temp_directory_path() / "earshot-no-speech-server" / "socket";
  s.StartPlaying({{"SPEECHD_ADDRESS", "unix_socket:" + nowhere.string()}});
  // H comes twice, so a second attempt after the first failure is made as well.
  for (const char* key : {"h", "r", "f", "h"}) {
    s.Key(key);
    s.Sleep(0.5);
  }
  ASSERT_TRUE(s.Running()) << "the game plays on; stderr: " << s.Stderr();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "Escape still ends it";
  // Escape is not held up by any wait on speech.
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "at once";
  const std::vector<std::string> lines = s.StderrLines("earshot: no speech");
  // The failure is reported once however many keys try to speak.
  EXPECT_EQ(lines.size(), 1u) << "one line, the first time; stderr: " << s.Stderr();
}

// One row of the table: name labels the instance, what is printed when it fails.
struct ReaderCase {
  const char* name;
  const char* what;
  bool enabled;        // the desktop's switch, ScreenReaderEnabled
  const char* client;  // a program on the accessibility bus, or none
  // Every message expected, in order; its size is also how many AwaitSaid waits for.
  std::vector<std::string> said;
};

class NameOnFocus : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(NameOnFocus, SpokenAtLaunchAndOnReturnOnlyWhileAScreenReaderRuns) {
  const ReaderCase& c = GetParam();
  std::string game, other;
  AccessibilityBus a11y;
  // The switch is set only where the row asks, so the other rows leave it at its default.
  if (c.enabled) a11y.SetScreenReaderEnabled(true);
  if (c.client != nullptr) a11y.StartClient(c.client);
  SpeechServer speech;
  Scene s;
  // Both sets of variables go to the game; on a shared name the bus's value wins.
  s.StartPlaying(Joined(a11y.Env(), speech.Env()));
  game = s.AwaitWindow();
  s.Sleep(1.0);
  // Away to another program, and back, as Alt+Tab does.
  s.StartClient("other", {"xev", "-geometry", "1280x1024+0+0", "-name", "earshot-away"});
  // --sync waits until the window exists; the output lists one id a line, and the first is kept.
  const std::string found = s.Ask({"xdotool", "search", "--sync", "--name", "^earshot-away$"});
  // With no output, find gives npos and the whole empty string is kept, which the ASSERT_FALSE
  // below reports.
  other = found.substr(0, found.find('\n'));
  s.Ask({"xdotool", "windowfocus", "--sync", other});
  s.Sleep(0.5);
  s.Ask({"xdotool", "windowfocus", "--sync", game});
  s.Sleep(1.0);
  // The last thing said, so that all that came before it is in.
  s.Key("f");
  const std::vector<std::string> said = speech.AwaitSaid(c.said.size());
  // A further half second for anything said after the expected count, which the fresh Said() below
  // would show as a mismatch.
  s.Sleep(0.5);
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));
  ASSERT_FALSE(other.empty()) << "the other program's window appears";
  // Read again rather than the awaited vector, so a message late after F still fails the row.
  EXPECT_EQ(speech.Said(), c.said) << c.what;
}

// Each instance is named by its row's name field, which makes the four rows tell apart in the test
// list.
INSTANTIATE_TEST_SUITE_P(
    Table, NameOnFocus,
    ::testing::Values(ReaderCase{"ScreenReaderOn",
                                 "the desktop's screen reader on: the name at launch, with the hint, and on return",
                                 true,
                                 nullptr,
                                 {"Earshot, press H for help", "Earshot", "north, 0"}},
                      ReaderCase{"OrcaByHand",
                                 "Orca on the accessibility bus, the switch off: the name all the same",
                                 false,
                                 "orca",
                                 {"Earshot, press H for help", "Earshot", "north, 0"}},
                      ReaderCase{"OtherClient",
                                 "another program on the accessibility bus: only what was asked",
                                 false,
                                 "accerciser",
                                 {"north, 0"}},
                      ReaderCase{
                          "NoScreenReader", "no screen reader: only what was asked", false, nullptr, {"north, 0"}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
