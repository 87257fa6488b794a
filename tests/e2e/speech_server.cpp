#include "speech_server.h"

#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "process.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Short: a socket's path has room for only 107 bytes.
fs::path FreshFolder(const std::string& what) {
  std::string name = (fs::temp_directory_path() / ("earshot-" + what + "-XXXXXX")).string();
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  return name;
}

bool AwaitFile(const fs::path& file) {
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
  return fs::exists(file);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  Reap(pid, 2000ms);
}

void Keep(const fs::path& dir, const char* what) {
  if (::testing::Test::HasFailure()) {
    std::printf("[ kept     ] the %s's logs are in %s\n", what, dir.c_str());
    return;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace

SpeechServer::SpeechServer() : dir_(FreshFolder("speech")) {
  fs::create_directories(dir_ / "conf" / "modules");
  // No sound card: the module plays nothing, but the server opens an output
  // for it all the same, ALSA's null device.
  std::ofstream(dir_ / "conf" / "speechd.conf") << "LogLevel 3\n"
                                                << "LogDir \"" << dir_.string() << "\"\n"
                                                << "AudioOutputMethod \"alsa\"\n"
                                                << "AudioALSADevice \"null\"\n"
                                                << "AddModule \"recorder\" \"sd_generic\" \"recorder.conf\"\n"
                                                << "DefaultModule recorder\n"
                                                << "DefaultLanguage \"en\"\n";
  // Each message on a line of its own, as the module hands it to the shell.
  std::ofstream(dir_ / "conf" / "modules" / "recorder.conf")
      << "GenericExecuteSynth \"printf '%s\\\\n' \\\"$DATA\\\" >> " << (dir_ / "said").string() << "\"\n"
      << "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
      << "AddVoice \"en\" \"MALE1\" \"recorder\"\n";
  const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", dir_.string()}, {"HOME", dir_.string()}};
  server_ = Spawn({"speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", (dir_ / "conf").string(),
                   "--communication-method", "unix_socket", "--socket-path", (dir_ / "sock").string()},
                  env, {{1, dir_ / "server.out"}, {2, dir_ / "server.out"}}, false);
  if (!AwaitFile(dir_ / "sock")) ADD_FAILURE() << "speech-dispatcher takes clients within 10 s; see " << dir_;
}

SpeechServer::~SpeechServer() {
  Stop(server_);
  Keep(dir_, "speech server");
}

std::map<std::string, std::string> SpeechServer::Env() const {
  return {{"SPEECHD_ADDRESS", "unix_socket:" + (dir_ / "sock").string()}};
}

std::vector<std::string> SpeechServer::Said() const {
  std::vector<std::string> said;
  std::ifstream in(dir_ / "said");
  for (std::string line; std::getline(in, line);) said.push_back(line);
  return said;
}

std::vector<std::string> SpeechServer::AwaitSaid(std::size_t n, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Said().size() < n && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  return Said();
}

AccessibilityBus::AccessibilityBus() : dir_(FreshFolder("a11y")) {
  const std::map<std::string, std::string> env = Env();
  // A session bus that starts no service. The desktop portal that the
  // standard one would start answers SDL's call for real-time priority with
  // a time limit of 0 where it finds no rtkit, and the kernel then kills a
  // game run as root as soon as its audio thread runs.
  std::ofstream(dir_ / "session.conf") << "<busconfig>\n"
                                       << "  <type>session</type>\n"
                                       << "  <listen>" << env.at("DBUS_SESSION_BUS_ADDRESS") << "</listen>\n"
                                       << "  <policy context=\"default\">\n"
                                       << "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                                       << "    <allow eavesdrop=\"true\"/>\n"
                                       << "    <allow own=\"*\"/>\n"
                                       << "  </policy>\n"
                                       << "</busconfig>\n";
  bus_ = Spawn({"dbus-daemon", "--nofork", "--config-file=" + (dir_ / "session.conf").string()}, env,
               {{1, dir_ / "dbus.log"}, {2, dir_ / "dbus.log"}}, false);
  if (!AwaitFile(dir_ / "bus")) ADD_FAILURE() << "the session bus is up within 10 s; see " << dir_;
  // Started by hand, as a desktop session does: the game starts no bus. It
  // keeps the switch in GSettings; with no dconf on this bus, in memory.
  std::map<std::string, std::string> launcher_env = env;
  launcher_env["GSETTINGS_BACKEND"] = "memory";
  launcher_ = Spawn({"/usr/libexec/at-spi-bus-launcher"}, launcher_env,
                    {{1, dir_ / "launcher.log"}, {2, dir_ / "launcher.log"}}, false);
  // Up once it answers for the accessibility bus.
  for (int i = 0; i < 100; ++i) {
    if (!A11yAddress().empty()) return;
    std::this_thread::sleep_for(100ms);
  }
  ADD_FAILURE() << "the accessibility bus answers within 10 s; see " << dir_;
}

std::string AccessibilityBus::Run(const std::vector<std::string>& argv) const {
  const fs::path out = dir_ / "run.out";
  const std::optional<int> status = Reap(Spawn(argv, Env(), {{1, out}, {2, dir_ / "run.err"}}, false), 5s);
  if (status != 0) return "";
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string AccessibilityBus::A11yAddress() const {
  // dbus-send prints it as:    string "unix:path=...,guid=..."
  const std::string reply = Run({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                                 "org.a11y.Bus.GetAddress"});
  const std::size_t open = reply.find("string \"");
  if (open == std::string::npos) return "";
  const std::size_t from = open + 8;
  return reply.substr(from, reply.find('"', from) - from);
}

void AccessibilityBus::StartClient(const std::string& name) {
  const std::string address = A11yAddress();
  ASSERT_FALSE(address.empty()) << "the accessibility bus has an address";
  auto names = [&] {
    const std::string listed = Run({"dbus-send", "--bus=" + address, "--print-reply", "--dest=org.freedesktop.DBus",
                                    "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"});
    return std::count(listed.begin(), listed.end(), ':');
  };
  const auto before = names();
  // The process takes the name of its file, as a script such as Orca does.
  const fs::path program = dir_ / name;
  fs::copy_file("/usr/bin/gdbus", program, fs::copy_options::overwrite_existing);
  clients_.push_back(Spawn({program.string(), "monitor", "--address", address, "--dest", "org.a11y.atspi.Registry"},
                           Env(), {{1, dir_ / (name + ".log")}, {2, dir_ / (name + ".log")}}, false));
  for (int i = 0; i < 100 && names() <= before; ++i) std::this_thread::sleep_for(100ms);
  ASSERT_GT(names(), before) << name << " joins the accessibility bus within 10 s";
}

AccessibilityBus::~AccessibilityBus() {
  for (const pid_t client : clients_) Stop(client);
  Stop(launcher_);
  Stop(bus_);
  Keep(dir_, "accessibility bus");
}

std::map<std::string, std::string> AccessibilityBus::Env() const {
  return {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "bus").string()},
          {"XDG_RUNTIME_DIR", dir_.string()},
          {"HOME", dir_.string()}};
}

void AccessibilityBus::SetScreenReaderEnabled(bool on) {
  const pid_t set = Spawn({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                           "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status",
                           "string:ScreenReaderEnabled", on ? "variant:boolean:true" : "variant:boolean:false"},
                          Env(), {{1, dir_ / "set.out"}, {2, dir_ / "set.out"}}, false);
  EXPECT_EQ(Reap(set, 5s), std::optional<int>(0)) << "the accessibility bus takes ScreenReaderEnabled";
}

}  // namespace e2e
