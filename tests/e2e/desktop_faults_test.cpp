// The desktop's faults under a game in play: the speech server killed and
// started again, a bus that takes connections and never answers (as the
// session bus, and as the accessibility bus), and stderr a pipe that nobody
// reads; and a speech server that stalls. The game lives through each,
// answers H, R and F in words, and Escape ends it at once. These scenes time
// two things: Escape's end, within half a second, and the two seconds after
// which an answer is stale, across a stall of three.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "accessibility_bus.h"
#include "scene.h"
#include "silent_socket.h"
#include "speech_server.h"

namespace e2e {
namespace {

void EscapeEndsItAtOnce(Scene& s) {
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "Escape ends the game; stderr: " << s.Stderr();
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "at once";
}

struct RestartCase {
  const char* name;
  const char* what;
  bool key_while_away;  // R pressed while the server is away
};

class SpeechServerRestart : public ::testing::TestWithParam<RestartCase> {};

TEST_P(SpeechServerRestart, TheGameLivesAndTheNextAnswerIsSpoken) {
  const RestartCase& c = GetParam();
  SpeechServer speech;
  Scene s;
  s.StartPlaying(speech.Env());
  s.Key("h");
  const std::size_t first = speech.AwaitSaid(1).size();
  speech.Kill();
  if (c.key_while_away) {
    s.Key("r");
    s.Sleep(0.5);
  }
  const bool lived = s.Running();
  speech.Start();
  s.Key("f");
  const std::vector<std::string> said = speech.AwaitSaid(2);
  const bool lives = s.Running();
  EscapeEndsItAtOnce(s);

  ASSERT_EQ(first, 1u) << "H is answered while the server runs";
  EXPECT_TRUE(lived && lives) << c.what << ": a speech server that goes away never ends the game";
  ASSERT_EQ(said.size(), 2u) << c.what << ": F, the first key after the server's return, is answered";
  EXPECT_EQ(said[1], "north, 0");
  EXPECT_LE(s.StderrLines("earshot: no speech").size(), 1u) << "said once at most: " << s.Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeechServerRestart,
    ::testing::Values(RestartCase{"BackBeforeTheNextKey", "killed and restarted at once, as an update does", false},
                      RestartCase{"KeyWhileAway", "killed, R pressed while it is away, then started again", true}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

TEST(SpeechServerStall, WordsAskedForDuringAStallAreDroppedNotSpokenLate) {
  SpeechServer speech;
  Scene s;
  s.StartPlaying(speech.Env());
  s.Key("r");
  speech.AwaitSaid(1);
  speech.Freeze();
  s.Key("h");
  // Past the two seconds after which an answer is stale.
  s.Sleep(3);
  speech.Thaw();
  s.Sleep(1);
  s.Key("f");
  speech.AwaitSaid(2);
  s.Sleep(0.5);
  EscapeEndsItAtOnce(s);
  const std::vector<std::string> said = {"7 shots, 3 lives", "north, 0"};
  EXPECT_EQ(speech.Said(), said) << "H, asked for while the server stalled, is not spoken three seconds late";
}

struct HungBusCase {
  const char* name;
  const char* what;
  bool session;  // the session bus hung; else the accessibility bus
};

class HungBus : public ::testing::TestWithParam<HungBusCase> {};

TEST_P(HungBus, TheGameStartsAnswersInWordsAndEscapeEndsIt) {
  const HungBusCase& c = GetParam();
  SpeechServer speech;
  std::map<std::string, std::string> env = speech.Env();
  std::optional<test_support::SilentSocket> silent;
  std::optional<AccessibilityBus> a11y;
  if (c.session) {
    silent.emplace();
    env["DBUS_SESSION_BUS_ADDRESS"] = silent->BusAddress();
  } else {
    a11y.emplace();
    a11y->Freeze();
    for (const auto& [k, v] : a11y->Env()) env[k] = v;
  }
  Scene s;
  // The window up, the sound going and the loop running, each within the
  // scene's own limits: the focus at launch asks the hung bus whether a
  // screen reader runs.
  s.StartPlaying(env);
  s.Key("h");
  const std::vector<std::string> said = speech.AwaitSaid(1);
  EscapeEndsItAtOnce(s);

  ASSERT_EQ(said.size(), 1u) << c.what << ": H is answered, and no name is said for a bus that can't tell";
  EXPECT_NE(said[0].find("Escape"), std::string::npos) << "the controls: " << said[0];
  const std::size_t lines = s.StderrLines("earshot: session bus not answering").size();
  EXPECT_EQ(lines, c.session ? 1u : 0u) << c.what << "; stderr: " << s.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Table, HungBus,
                         ::testing::Values(HungBusCase{"Session", "the session bus hung before the game starts", true},
                                           HungBusCase{"Accessibility", "the accessibility bus hung", false}),
                         [](const ::testing::TestParamInfo<HungBusCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(StderrGone, APipeThatNobodyReadsNeverEndsTheGame) {
  Scene s;
  s.StderrToAGonePipe();
  // The disk driver writes its lines at the start, and H with no speech
  // server writes "no speech": both into the gone pipe.
  const fs::path nowhere = fs::temp_directory_path() / "earshot-no-speech-server" / "socket";
  s.StartPlaying({{"SPEECHD_ADDRESS", "unix_socket:" + nowhere.string()}});
  s.Key("h");
  s.Sleep(0.5);
  ASSERT_TRUE(s.Running()) << "the game plays on, its lines lost";
  EscapeEndsItAtOnce(s);
}

}  // namespace
}  // namespace e2e
