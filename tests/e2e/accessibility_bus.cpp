#include "accessibility_bus.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

AccessibilityBus::AccessibilityBus() : process::ServerFolder("a11y") {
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
  bus_ = process::Spawn({"dbus-daemon", "--nofork", "--config-file=" + (dir_ / "session.conf").string()}, env,
                        {{1, dir_ / "dbus.log"}, {2, dir_ / "dbus.log"}}, false);
  if (!process::AwaitFile(dir_ / "bus")) ADD_FAILURE() << "the session bus is up within 10 s; see " << dir_;
  // Started by hand, as a desktop session does: the game starts no bus. It
  // keeps the switch in GSettings; with no dconf on this bus, in memory.
  std::map<std::string, std::string> launcher_env = env;
  launcher_env["GSETTINGS_BACKEND"] = "memory";
  launcher_ = process::Spawn({"/usr/libexec/at-spi-bus-launcher"}, launcher_env,
                             {{1, dir_ / "launcher.log"}, {2, dir_ / "launcher.log"}}, false);
  // Up once it answers for the accessibility bus.
  for (int i = 0; i < 100; ++i) {
    if (!A11yAddress().empty()) return;
    std::this_thread::sleep_for(100ms);
  }
  ADD_FAILURE() << "the accessibility bus answers within 10 s; see " << dir_;
}

std::string AccessibilityBus::Run(const std::vector<std::string>& argv) const {
  return process::Output(argv, Env(), dir_ / "run.out", dir_ / "run.err", 5s).value_or("");
}

std::string AccessibilityBus::A11yAddress() const {
  // dbus-send prints it as:    string "unix:path=...,guid=..."
  const std::string reply = Run(
      {"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"});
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
  clients_.push_back(
      process::Spawn({program.string(), "monitor", "--address", address, "--dest", "org.a11y.atspi.Registry"}, Env(),
                     {{1, dir_ / (name + ".log")}, {2, dir_ / (name + ".log")}}, false));
  for (int i = 0; i < 100 && names() <= before; ++i) std::this_thread::sleep_for(100ms);
  ASSERT_GT(names(), before) << name << " joins the accessibility bus within 10 s";
}

void AccessibilityBus::Freeze() {
  // The launcher's one child is the accessibility bus's daemon.
  for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(launcher_) + "/task")) {
    std::ifstream children(task.path() / "children");
    for (pid_t pid = 0; children >> pid;) frozen_.push_back(pid);
  }
  ASSERT_FALSE(frozen_.empty()) << "the launcher runs the accessibility bus";
  for (const pid_t pid : frozen_) kill(pid, SIGSTOP);
}

AccessibilityBus::~AccessibilityBus() {
  // Thawed, so that it takes the launcher's word to end.
  for (const pid_t pid : frozen_) kill(pid, SIGCONT);
  for (const pid_t client : clients_) process::Stop(client);
  process::Stop(launcher_);
  process::Stop(bus_);
}

std::map<std::string, std::string> AccessibilityBus::Env() const {
  return {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (dir_ / "bus").string()},
          {"XDG_RUNTIME_DIR", dir_.string()},
          {"HOME", dir_.string()}};
}

void AccessibilityBus::SetScreenReaderEnabled(bool on) {
  const pid_t set =
      process::Spawn({"dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                      "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:ScreenReaderEnabled",
                      on ? "variant:boolean:true" : "variant:boolean:false"},
                     Env(), {{1, dir_ / "set.out"}, {2, dir_ / "set.out"}}, false);
  EXPECT_EQ(process::Reap(set, 5s), std::optional<int>(0)) << "the accessibility bus takes ScreenReaderEnabled";
}

}  // namespace e2e
