// The game as players hear it: through a desktop's sound server rather than
// SDL's disk driver. PipeWire with SDL's pipewire driver ("Mixer Native" left
// to choose), the same PipeWire through SDL's pulseaudio driver, and a real
// PulseAudio daemon for the desktops that still run one. The server's null
// sink stands in for the card, and its monitor is what the scenes hear.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include "captured_audio.h"
#include "scene.h"
#include "scenes.h"
#include "sound_server.h"
#include "worlds.h"

namespace e2e {
namespace {

struct Way {
  const char* name;
  SoundServer::Kind kind;
  const char* driver;  // SDL_AUDIODRIVER; empty: the game's own choice
  const char* api;     // the client API that the server lists the stream under
};

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

const Way kWays[] = {
    {"PipeWire", SoundServer::Kind::kPipeWire, "", ""},
    {"PipeWirePulse", SoundServer::Kind::kPipeWire, "pulseaudio", "client.api = \"pipewire-pulse\""},
    {"PulseAudio", SoundServer::Kind::kPulseAudio, "", ""},
};

class ThroughServer : public testing::TestWithParam<Way> {
 protected:
  void SetUp() override { server_.emplace(GetParam().kind); }

  // A game heard through the server's default sink, in the scene's output file.
  StartPlaying Start() {
    return [this](Scene& s) {
      server_->Record(SoundServer::kSpeakers, s.AudioFile());
      s.HeardThroughServer();
      auto env = server_->Env();
      env["SDL_AUDIODRIVER"] = GetParam().driver;
      s.StartPlaying(env);
    };
  }

  // Whether the shot is heard in out after frame from: its loud head, which
  // nothing else in a game fits by 0.5. Blocks that the server drops in it,
  // as it may drop any client's on a busy machine, bring its fit down to 0.55
  // and its level to 0.6 or so; where it plays is what counts here, and the
  // levels are measured elsewhere.
  static testing::AssertionResult ShotHeard(const Clip& out, std::size_t from) {
    const Clip head = DecodeSound(Scene::OriginalSfx("sht")).Head(0.5);
    if (out.Frames() <= from + head.Frames()) return testing::AssertionFailure() << "nothing recorded after " << from;
    const Match m = SoundSearch(out, head, from, out.Frames() - head.Frames()).Best();
    return (m.fit > 0.5 && m.Level() > 0.5 ? testing::AssertionSuccess() : testing::AssertionFailure())
           << "best fit " << m.fit << " at level " << m.Level() << ", frame " << m.frame << " of " << from << " to "
           << out.Frames();
  }

  // Three shots, of which the best heard is looked for: a server on a busy
  // machine may lose a block of any one of them.
  static void Shots(Scene& s) {
    for (int i = 0; i < 3; ++i) {
      s.Click(1);
      s.Sleep(0.4);
    }
    s.Sleep(0.6);
  }

  // The sink the game plays to once it is sink, or the seconds have gone by:
  // while the server moves a stream it lists it on no sink.
  std::string AwaitGameSink(Scene& s, const std::string& sink, double seconds = 1) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string now = server_->GameSink();
    while (now != sink && std::chrono::steady_clock::now() < end) {
      s.Sleep(0.05);
      now = server_->GameSink();
    }
    return now;
  }

  // The recording follows the default sink, but after a move it may stand
  // still for a while: what it holds from the frame this returns on is
  // what the new sink plays.
  static std::size_t Settled(Scene& s) {
    const std::size_t now = s.FramesNow();
    s.AwaitFrames(now + kRate / 5);
    return s.FramesNow();
  }

  std::optional<SoundServer> server_;
};

// A shot's loud head heard, as in ShotHeard, for every shot in a recording.
constexpr Bound kShotHeard{.min_fit = 0.5, .min_level = 0.5};

// The first frame from `from` on where anything sounds; kNone where nothing does.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
std::size_t FirstSound(const Clip& out, std::size_t from) {
  for (std::size_t i = from; i < out.Frames(); ++i) {
    if (std::abs(out.left[i]) > 1e-4 || std::abs(out.right[i]) > 1e-4) return i;
  }
  return kNone;
}

// Seconds until the game is first heard in a recording from frame from on,
// with no input: the zombies' breaths and steps, faint but never still for
// long. Returns once the sound flows, not just starts: a fresh stream of
// SDL's on PulseAudio may stall after its first block, and the game then
// opens another. -1 if nothing is heard within max_seconds.
double AwaitFlowing(Scene& s, const fs::path& recording, std::size_t from, double max_seconds) {
  const auto start = std::chrono::steady_clock::now();
  const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  double heard = -1;
  for (; since() < max_seconds; s.Sleep(0.03)) {
    const std::size_t at = FirstSound(ReadCapture(recording), from);
    if (at == kNone) continue;
    if (heard < 0) heard = since();
    from = at;
    if (FirstSound(ReadCapture(recording), at + kRate / 4) != kNone) break;
  }
  return heard;
}

// CPU seconds that pid has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  // The name in field 2 holds no space here: "earshot".
  unsigned long long utime = 0, stime = 0;
  for (int i = 1; i <= 15 && in >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST_P(ThroughServer, ChosenAndNamedEarshot) {
  Scene s;
  Start()(s);
  s.Sleep(0.5);
  EXPECT_TRUE(s.StderrLines("earshot:").empty()) << "the back end opens its output; stderr: " << s.Stderr();
  const std::string inputs = server_->SinkInputs();
  EXPECT_NE(inputs.find("application.name = \"Earshot\""), std::string::npos) << inputs;
  EXPECT_NE(inputs.find("media.name = \"Earshot\""), std::string::npos) << "the stream's name too: " << inputs;
  EXPECT_NE(inputs.find("media.role = \"game\""), std::string::npos) << "a game's role: " << inputs;
  if (*GetParam().api) {
    EXPECT_NE(inputs.find(GetParam().api), std::string::npos) << "through the driver asked for: " << inputs;
  }
  if (GetParam().kind == SoundServer::Kind::kPipeWire && !*GetParam().driver) {
    // "Mixer Native" comes first, and opens SDL's pipewire driver: a native
    // PipeWire stream, which no PulseAudio client API stands behind.
    EXPECT_EQ(inputs.find("client.api"), std::string::npos) << "a native PipeWire stream: " << inputs;
    const std::string graph = server_->Graph();
    EXPECT_NE(graph.find("\"media.role\": \"Game\""), std::string::npos) << "PipeWire's role for a game";
    EXPECT_NE(graph.find("\"node.name\": \"Earshot\""), std::string::npos) << "and its node's name";
    EXPECT_NE(graph.find("\"node.latency\": \"256/48000\""), std::string::npos)
        << "the mixer's own block as the graph's quantum, so that a shot waits no more than one";
  }
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));
}

TEST_P(ThroughServer, SoundFollowsHeadphonesPluggedInAndPulledOut) {
  Scene s;
  Start()(s);
  const std::string module = server_->AddSink("headphones");
  server_->MakeDefault("headphones");
  const std::string plugged_sink = AwaitGameSink(s, "headphones");
  s.Sleep(0.5);
  const std::size_t plugged = Settled(s);
  Shots(s);
  server_->RemoveSink(module);
  const std::string pulled_sink = AwaitGameSink(s, SoundServer::kSpeakers);
  s.Sleep(0.5);
  const std::size_t pulled = Settled(s);
  Shots(s);
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "stderr: " << s.Stderr();
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "Escape ends the game at once";
  const Clip out = s.Capture();
  EXPECT_EQ(plugged_sink, "headphones") << "a second after they are plugged in, the game plays to the headphones";
  EXPECT_TRUE(ShotHeard(out.Head(static_cast<double>(pulled) / kRate), plugged)) << "and is heard there";
  EXPECT_EQ(pulled_sink, SoundServer::kSpeakers) << "a second after they are pulled out, to the speakers again";
  EXPECT_TRUE(ShotHeard(out, pulled)) << "and is heard there";
  EXPECT_TRUE(s.StderrLines("earshot:").empty()) << "the game follows without a word; stderr: " << s.Stderr();
}

TEST_P(ThroughServer, ServerKilledTheGamePlaysOnInSilenceAndEscapeEnds) {
  Scene s;
  Start()(s);
  s.Click(1);
  s.Sleep(0.5);
  server_->Kill();
  // Standing still, the game asks its output about the sounds of the
  // zombies at every tick; then a shot, the empty gun's clicks after it.
  s.Sleep(1.5);
  for (int i = 0; i < 8; ++i) s.Click(1);
  const double cpu = CpuSeconds(s.Pid());
  s.Sleep(2.0);
  const double busy = (CpuSeconds(s.Pid()) - cpu) / 2.0;
  EXPECT_TRUE(s.Running()) << "the game plays on; stderr: " << s.Stderr();
  EXPECT_LT(busy, 0.5) << "and doesn't spin";
  const auto lines = s.StderrLines("earshot:");
  ASSERT_EQ(lines.size(), 1u) << "the game says once that it runs without sound; stderr: " << s.Stderr();
  EXPECT_NE(lines[0].find("running without sound: the audio output went away"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("trying to open it again every second"), std::string::npos) << lines[0];
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "Escape still ends the game with status 0";
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "and at once";
  std::printf("[ measured ] the game used %.1f %% of a core in the 2 s after the server died\n", busy * 100);
}

// What a player does who has been told to restart the sound server: stops it
// as a restart does, then starts it again. The game, with no hand from the
// player, plays through it once more.
TEST_P(ThroughServer, ServerRestartedTheShotsAreHeardAgain) {
  Scene s;
  Start()(s);
  const std::size_t before = s.FramesNow();
  AwaitFlowing(s, s.AudioFile(), before, 5);
  s.Click(1);
  s.Sleep(0.8);
  EXPECT_TRUE(ShotHeard(s.Capture(), before)) << "the game is heard before the restart";
  server_->Stop();
  for (int i = 0; i < 100 && s.StderrLines("earshot:").empty(); ++i) s.Sleep(0.05);
  EXPECT_EQ(s.StderrLines("earshot:").size(), 1u) << "the game says within 5 s that the sound went; " << s.Stderr();
  server_->Restart();
  const fs::path after = s.AudioFile().string() + ".restarted";
  server_->Record(SoundServer::kSpeakers, after);
  const auto back = std::chrono::steady_clock::now();
  const auto since = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count(); };
  const double heard = AwaitFlowing(s, after, 0, 10);
  const std::string sink = AwaitGameSink(s, SoundServer::kSpeakers);
  Shots(s);
  const double played = since();
  EXPECT_TRUE(s.Running()) << "the game played on through it all; stderr: " << s.Stderr();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "stderr: " << s.Stderr();
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "Escape ends the game at once";
  EXPECT_GE(heard, 0) << "within 10 s the game is heard through the restarted server, with no input";
  EXPECT_EQ(sink, SoundServer::kSpeakers) << "it plays to the restarted server's speakers";
  // The recorder writes out what it has heard a little behind.
  const auto recorded = [&] { return ReadCapture(after).Frames(); };
  for (int i = 0; i < 100 && static_cast<double>(recorded()) < (played - 0.2) * kRate; ++i) s.Sleep(0.03);
  Clip out = ReadCapture(after);
  out.dropouts_unheard = true;
  const Clip head = DecodeSound(Scene::OriginalSfx("sht")).Head(0.5);
  ASSERT_GT(out.Frames(), head.Frames()) << "the restarted server was recorded";
  const auto shots = SoundSearch(out, head, 0, out.Frames() - head.Frames()).All(kShotHeard, head.Frames());
  ASSERT_FALSE(shots.empty()) << "the shots are heard through the restarted server " << kShotHeard;
  const auto lines = s.StderrLines("earshot:");
  ASSERT_EQ(lines.size(), 2u) << "a line when the sound goes, one when it is back; stderr: " << s.Stderr();
  EXPECT_NE(lines[0].find("running without sound: the audio output went away"), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1], "earshot: sound is back: the audio output opened again") << "said when it is back";
  std::printf("[ measured ] the game heard again %.2f s after the server's return\n", heard);
}

// A server that never comes back: the game is struck down in silence, and
// still pauses its seven seconds after the last strike and ends with 0.
TEST_P(ThroughServer, ServerGoneForTheWholeGameItEndsAfterItsPause) {
  Scene s(worlds::kStruck);
  Start()(s);
  server_->Kill();
  // The pause begins in the pass of the last strike, the last pass that
  // takes up the pointer.
  auto lastPass = std::chrono::steady_clock::now();
  while (s.LoopRuns(0.5)) lastPass = std::chrono::steady_clock::now();
  const double toProbe = std::chrono::duration<double>(std::chrono::steady_clock::now() - lastPass).count();
  ASSERT_EQ(s.AwaitExit(worlds::kSceneSeconds), std::optional<int>(0))
      << "the game ends by the strikes, normally; stderr: " << s.Stderr();
  const double pause = toProbe + s.SecondsFromLastInputToExit();
  EXPECT_NEAR(pause, 7.0, 0.6)
      << "the process ends seven seconds after the last strike, the last pass to take up the pointer";
  const auto lines = s.StderrLines("earshot:");
  ASSERT_EQ(lines.size(), 1u) << "only the line that the sound went; stderr: " << s.Stderr();
  std::printf("[ measured ] with the server gone, the game ended %.2f s after its last pass\n", pause);
}

// Levels and pans, with what the server played late lined up again, and
// with what it lost on a busy machine allowed for (kThroughServer).
TEST_P(ThroughServer, SevenShotsCentredAtFullLevelThenTheEmptyGun) {
  SevenShotsCentredAtFullLevelThenTheEmptyGun(Start(), kThroughServer);
}

TEST_P(ThroughServer, TargetCallHeardAtItsDistanceAndPannedByTheTurn) {
  TargetCallHeardAtItsDistanceAndPannedByTheTurn(Start(), kThroughServer);
}

std::string WayName(const testing::TestParamInfo<Way>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Sound, ThroughServer, testing::ValuesIn(kWays), WayName);

}  // namespace
}  // namespace e2e
