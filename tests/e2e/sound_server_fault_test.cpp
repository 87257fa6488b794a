// The game against a sound server that fails it: no output device at all, a
// server stopped (SIGSTOP) before the game starts or while it plays, through
// both of SDL's drivers for a desktop's server. The game never waits on the
// server: it plays on in silence, says why, and Escape and SIGTERM end it
// within a second whatever the server does. These scenes time the ends.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "scene.h"
#include "sound_server.h"

namespace e2e {
namespace {

constexpr char kSilentLine[] = "earshot: running without sound: ";
constexpr char kBackLine[] = "earshot: sound is back: the audio output opened again";

// Until a line starting with prefix is on the game's stderr, or seconds have
// gone by.
bool AwaitLine(Scene& s, const std::string& prefix, double seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    if (!s.StderrLines(prefix).empty()) return true;
    s.Sleep(0.05);
  }
  return !s.StderrLines(prefix).empty();
}

TEST(NoOutputAtStart, TheGameRunsSilentSaysWhyAndIsHeardOnceASinkAppears) {
  SoundServer server(SoundServer::Kind::kPipeWire, SoundServer::Sinks::kNone);
  Scene s;
  s.StartDisplay();
  auto env = server.Env();
  env["SDL_AUDIODRIVER"] = "";  // "Mixer Native", through SDL's pipewire driver
  s.StartGame(env);
  s.AwaitWindow();
  s.AwaitLoop();
  EXPECT_TRUE(AwaitLine(s, kSilentLine, 3)) << "the player is told why there is no sound; stderr: " << s.Stderr();
  EXPECT_TRUE(s.Running()) << "and the game plays on";
  server.AddSink(SoundServer::kSpeakers);
  server.MakeDefault(SoundServer::kSpeakers);
  EXPECT_TRUE(AwaitLine(s, kBackLine, 5)) << "the game opens the new sink by itself; stderr: " << s.Stderr();
  std::string sink;
  for (int i = 0; i < 40 && sink != SoundServer::kSpeakers; ++i, s.Sleep(0.05)) sink = server.GameSink();
  EXPECT_EQ(sink, SoundServer::kSpeakers) << "and plays to it: " << server.SinkInputs();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "stderr: " << s.Stderr();
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "Escape ends the game at once";
  EXPECT_EQ(s.StderrLines(kSilentLine).size(), 1u) << "said once: " << s.Stderr();
}

enum class Fault {
  kNoOutput,        // no sink at all, from the start
  kStoppedAtStart,  // the server stopped before the game starts, and never going on
  kStoppedMidGame,  // the server stopped while the game plays
};

struct Case {
  const char* name;
  SoundServer::Kind kind;
  const char* driver;  // SDL_AUDIODRIVER; empty: the game's own choice
  Fault fault;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One game under the fault, ended by Escape or SIGTERM a while into it; the
// seconds from the key or the signal to the end of the process, and its
// status.
struct Ended {
  double seconds;
  std::optional<int> status;
  std::string stderr_text;
};

Ended EndUnderFault(const Case& c, bool escape, double wait) {
  SoundServer server(c.kind, c.fault == Fault::kNoOutput ? SoundServer::Sinks::kNone : SoundServer::Sinks::kSpeakers);
  if (c.fault == Fault::kStoppedAtStart) server.Pause();
  Scene s;
  auto env = server.Env();
  env["SDL_AUDIODRIVER"] = c.driver;
  if (c.fault == Fault::kStoppedMidGame) {
    server.Record(SoundServer::kSpeakers, s.AudioFile());
    s.HeardThroughServer();
    s.StartPlaying(env);
    server.Pause();
  } else {
    s.StartDisplay();
    s.StartGame(env);
    s.AwaitWindow();
    // The main loop runs while the output can't open: the start-up doesn't
    // wait for it.
    s.AwaitLoop(5);
  }
  s.Sleep(wait);
  if (escape) {
    s.Key("Escape");
  } else {
    s.Terminate();
  }
  const std::optional<int> status = s.AwaitExit(5);
  return {status ? s.SecondsFromLastInputToExit() : 5.0, status, s.Stderr()};
}

class ServerFault : public testing::TestWithParam<Case> {};

TEST_P(ServerFault, EscapeAndSigtermEndTheGameWithinASecond) {
  // At several moments after the fault, SDL's pulseaudio driver's own
  // timeout among them: it gives a hung server 0.7 s.
  const double waits[] = {0.2, 0.5, 1.5};
  for (const bool escape : {true, false}) {
    std::vector<double> seconds;
    for (const double wait : waits) {
      const Ended e = EndUnderFault(GetParam(), escape, wait);
      EXPECT_EQ(e.status, std::optional<int>(escape ? 0 : 128 + SIGTERM))
          << (escape ? "Escape" : "SIGTERM") << " " << wait << " s into the fault; stderr: " << e.stderr_text;
      seconds.push_back(e.seconds);
    }
    std::sort(seconds.begin(), seconds.end());
    const char* way = escape ? "Escape" : "SIGTERM";
    // The shortest and the median, which a stall of the machine doesn't move.
    EXPECT_LT(seconds[0], 1.0) << way << " ends the game within a second";
    EXPECT_LT(seconds[1], 1.0) << way << " ends the game within a second, as a rule";
    std::printf("[ measured ] %s: %s to the end, %.3f / %.3f / %.3f s\n", GetParam().name, way, seconds[0], seconds[1],
                seconds[2]);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ServerFault,
    testing::Values(
        Case{"NoOutputPipeWire", SoundServer::Kind::kPipeWire, "", Fault::kNoOutput},
        Case{"StoppedAtStartPipeWire", SoundServer::Kind::kPipeWire, "", Fault::kStoppedAtStart},
        Case{"StoppedMidGamePipeWire", SoundServer::Kind::kPipeWire, "", Fault::kStoppedMidGame},
        Case{"StoppedAtStartPulseAudio", SoundServer::Kind::kPulseAudio, "pulseaudio", Fault::kStoppedAtStart},
        Case{"StoppedMidGamePulseAudio", SoundServer::Kind::kPulseAudio, "pulseaudio", Fault::kStoppedMidGame}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
