#include "sound_server.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

namespace e2e {

using namespace std::chrono_literals;

// The servers' sockets are in the folder, which they want to be 0700 as
// mkdtemp makes it.
SoundServer::SoundServer(Kind kind, Sinks sinks) : process::ServerFolder("sound"), kind_(kind), sinks_(sinks) {
  // Each waits for the socket of the one before it: WirePlumber gives up at
  // once where it finds no PipeWire.
  bus_ = Start({"dbus-daemon", "--session", "--nofork", "--address=" + Env()["DBUS_SESSION_BUS_ADDRESS"]}, "dbus.log");
  process::AwaitFile(dir_ / "bus");
  StartServer();
}

void SoundServer::StartServer() {
  if (kind_ == Kind::kPipeWire) {
    server_ = {Start({"pipewire"}, "pipewire.log")};
    process::AwaitFile(dir_ / "pipewire-0");
    server_.push_back(Start({"wireplumber"}, "wireplumber.log"));
    server_.push_back(Start({"pipewire-pulse"}, "pipewire-pulse.log"));
  } else {
    // No configuration but what a desktop's has for a card: the socket that
    // clients find in the runtime folder, and a sink always.
    server_ = {Start({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "-L",
                      "module-native-protocol-unix", "-L", "module-always-sink"},
                     "pulseaudio.log")};
  }
  // No client before the PulseAudio service's socket is there: a client makes
  // the runtime folder's pulse/ for itself, and pipewire-pulse, finding it
  // made between its look and its own mkdir, gives up.
  process::AwaitFile(dir_ / "pulse" / "native");
  // The speakers, a null sink of our own: WirePlumber's "auto_null" is only
  // there while there is no other sink, so a second sink would end it. Up
  // once the server's PulseAudio service names them as its default.
  for (int i = 0; i < 100 && Run({"pactl", "info"}, false).empty(); ++i) std::this_thread::sleep_for(100ms);
  if (sinks_ == Sinks::kNone) {
    Pactl({"unload-module", "module-always-sink"});
    return;
  }
  AddSink(kSpeakers);
  for (int i = 0; i < 100; ++i) {
    Run({"pactl", "set-default-sink", kSpeakers}, false);
    if (Run({"pactl", "get-default-sink"}, false) == kSpeakers) return;
    std::this_thread::sleep_for(100ms);
  }
  ADD_FAILURE() << "the sound server plays to the speakers by default within 10 s; its logs are in " << dir_;
}

SoundServer::~SoundServer() {
  for (pid_t pid : recorders_) process::Stop(pid);
  EndServer(SIGTERM);
  process::Stop(bus_);
}

std::map<std::string, std::string> SoundServer::Env() const {
  // Its own state and settings too: WirePlumber remembers the default sink.
  return {{"XDG_RUNTIME_DIR", dir_.string()},
          {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "bus").string()},
          {"XDG_STATE_HOME", (dir_ / "state").string()},
          {"XDG_CONFIG_HOME", (dir_ / "config").string()},
          {"HOME", dir_.string()},
          {"PULSE_SERVER", ""},
          {"PIPEWIRE_REMOTE", ""},
          {"PIPEWIRE_LATENCY", ""}};
}

pid_t SoundServer::Start(const std::vector<std::string>& argv, const std::string& log) {
  return process::Spawn(argv, Env(), {{1, dir_ / log}, {2, dir_ / log}}, false);
}

std::string SoundServer::Run(const std::vector<std::string>& argv, bool must) {
  const fs::path err = dir_ / "run.err";
  const std::optional<std::string> output = process::Output(argv, Env(), dir_ / "run.out", err, 10s);
  if (must) {
    EXPECT_TRUE(output) << argv[0] << " " << argv[1] << " succeeds: " << process::ReadText(err);
  }
  std::string text = output.value_or("");
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

std::string SoundServer::Pactl(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"pactl"};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, true);
}

std::string SoundServer::AddSink(const std::string& name) {
  // In the mixer's own format: PulseAudio's would be 16 bits at 44.1 kHz,
  // which no level could be measured through exactly.
  return Pactl(
      {"load-module", "module-null-sink", "sink_name=" + name, "format=float32le", "rate=48000", "channels=2"});
}

void SoundServer::MakeDefault(const std::string& sink) { Pactl({"set-default-sink", sink}); }

void SoundServer::RemoveSink(const std::string& module) { Pactl({"unload-module", module}); }

void SoundServer::Record(const std::string& sink, const fs::path& file) {
  // A short latency, or parec writes out its recording a second behind.
  recorders_.push_back(process::Spawn({"parec", "-d", sink + ".monitor", "--format=float32le", "--channels=2",
                                       "--rate=48000", "--raw", "--latency-msec=20"},
                                      Env(), {{1, file}, {2, dir_ / ("parec-" + sink + ".log")}}, false));
}

std::string SoundServer::GameSink() {
  // The block of the game's stream, and the sink's index in it.
  const std::string inputs = SinkInputs();
  const std::size_t name = inputs.find("application.name = \"Earshot\"");
  const std::size_t block = inputs.rfind("Sink Input #", name);
  const std::size_t sink = inputs.find("\tSink: ", block);
  if (name == std::string::npos || block == std::string::npos || sink == std::string::npos) return "";
  const std::string index = inputs.substr(sink + 7, inputs.find('\n', sink) - sink - 7);
  std::istringstream sinks(Pactl({"list", "short", "sinks"}));
  for (std::string line; std::getline(sinks, line);) {
    if (line.rfind(index + "\t", 0) == 0)
      return line.substr(index.size() + 1, line.find('\t', index.size() + 1) - index.size() - 1);
  }
  return "";
}

std::string SoundServer::SinkInputs() { return Pactl({"list", "sink-inputs"}); }

std::string SoundServer::Graph() { return kind_ == Kind::kPipeWire ? Run({"pw-dump"}, true) : ""; }

void SoundServer::Kill() { EndServer(SIGKILL); }

void SoundServer::Stop() { EndServer(SIGTERM); }

void SoundServer::Pause() {
  for (pid_t pid : server_) kill(pid, SIGSTOP);
}

void SoundServer::Resume() {
  for (pid_t pid : server_) kill(pid, SIGCONT);
}

void SoundServer::EndServer(int signal) {
  Resume();  // a stopped process would take the signal only once it goes on
  for (pid_t pid : server_) kill(pid, signal);
  for (pid_t pid : server_) process::Reap(pid, 2000ms);
  server_.clear();
  // A killed server leaves its sockets behind, which would pass for a new
  // one's being up.
  for (const char* socket : {"pipewire-0", "pipewire-0-manager", "pulse/native"}) {
    std::error_code ec;
    fs::remove(dir_ / socket, ec);
  }
}

void SoundServer::Restart() { StartServer(); }

}  // namespace e2e
