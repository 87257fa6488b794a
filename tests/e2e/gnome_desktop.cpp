#include "gnome_desktop.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "process.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kWaylandName = "earshot-0";

// A session bus that lets everyone on it do everything, listening in dir.
std::string BusConfig(const fs::path& dir) {
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig><type>session</type><listen>unix:dir=" +
         dir.string() +
         "</listen><auth>EXTERNAL</auth>"
         "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
}

// The text that follows marker in file, up to the end of its line, once
// the file holds it or limit has passed.
std::string AwaitAfter(const fs::path& file, const std::string& marker, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  do {
    const std::string text = process::ReadText(file);
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) {
      const std::size_t from = at + marker.size();
      return text.substr(from, text.find_first_of("\n ,", from) - from);
    }
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < end);
  return "";
}

std::size_t CountLines(const fs::path& file) {
  const std::string text = process::ReadText(file);
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

}  // namespace

const char* Name(Way way) { return way == Way::kXwayland ? "Xwayland" : "Wayland"; }

void GnomeDesktop::Start() {
  runtime_ = process::FreshFolder("gnome");
  // mutter starts Xwayland only where everyone may make sockets in the X
  // socket folder, as a desktop's boot leaves it; an X server run as root
  // may have made it writable for root alone.
  struct stat x11 {};
  if (stat("/tmp/.X11-unix", &x11) == 0 && (x11.st_mode & 07777) != 01777 && geteuid() == 0) {
    chmod("/tmp/.X11-unix", 01777);
  }
  { std::ofstream(dir_ / "bus.conf") << BusConfig(runtime_); }
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  bus_pid_ =
      process::Spawn({"dbus-daemon", "--config-file=" + (dir_ / "bus.conf").string(), "--nofork", "--print-address=3"},
                     {}, {{2, dir_ / "bus.log"}}, false, fds[1], 3);
  close(fds[1]);
  bus_ = process::ReadLine(fds[0], 10000ms);
  close(fds[0]);
  ASSERT_FALSE(bus_.empty()) << "the session bus names its address once it runs: "
                             << process::ReadText(dir_ / "bus.log");

  // Software rendering: no GPU here, nor on most test machines.
  mutter_ = process::Spawn({"mutter", "--headless", "--wayland", "--virtual-monitor", "1280x1024",
                            std::string("--wayland-display=") + kWaylandName},
                           {{"DBUS_SESSION_BUS_ADDRESS", bus_},
                            {"XDG_RUNTIME_DIR", runtime_.string()},
                            {"LIBGL_ALWAYS_SOFTWARE", "1"},
                            {"DISPLAY", ""},
                            {"WAYLAND_DISPLAY", ""}},
                           {{1, dir_ / "mutter.out"}, {2, dir_ / "mutter.log"}}, false);
  const std::string number = AwaitAfter(dir_ / "mutter.log", "Using public X11 display :", 20000ms);
  ASSERT_FALSE(number.empty()) << "mutter starts Xwayland: " << Log();
  x_display_ = ":" + number;
  for (const auto& entry : fs::directory_iterator(runtime_)) {
    if (entry.path().filename().string().rfind(".mutter-Xwaylandauth", 0) == 0) xauthority_ = entry.path().string();
  }
  ASSERT_FALSE(xauthority_.empty()) << "mutter leaves Xwayland's key in the runtime folder";

  ASSERT_EQ(pipe(fds), 0);
  input_ = process::Spawn({"/usr/bin/python3", REMOTE_INPUT_PY}, {{"DBUS_SESSION_BUS_ADDRESS", bus_}},
                          {{1, dir_ / "input.out"}, {2, dir_ / "input.err"}}, false, fds[0], 3);
  close(fds[0]);
  commands_ = fds[1];
  const auto end = Clock::now() + 20s;
  while (CountLines(dir_ / "input.out") == 0 && Clock::now() < end) std::this_thread::sleep_for(20ms);
  ASSERT_EQ(process::ReadText(dir_ / "input.out"), "ready\n")
      << "a remote desktop session starts: " << process::ReadText(dir_ / "input.err") << Log();
  sent_ = 0;
  // The session's keyboard comes into being with its first key, and a window
  // that has the focus by then would miss that one: a key no game reads.
  Key(42, true);
  Key(42, false);
  // The pointer rests in the middle of the screen, where the game puts it:
  // into the corner, where the screen's edge stops it, and back. A window
  // that opens under it elsewhere takes the jump from there to the middle
  // for a turn on GNOME, Xwayland or not.
  Send("motion -4000 -4000");
  Send("motion 640 512");
}

GnomeDesktop::~GnomeDesktop() {
  if (commands_ >= 0) close(commands_);
  process::Stop(input_);
  process::Stop(mutter_);
  process::Stop(bus_pid_);
  std::error_code ec;
  if (!runtime_.empty()) fs::remove_all(runtime_, ec);
}

std::map<std::string, std::string> GnomeDesktop::GameEnv(Way way) const {
  std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", runtime_.string()}, {"DBUS_SESSION_BUS_ADDRESS", bus_}};
  if (way == Way::kXwayland) {
    env.insert({{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x_display_}, {"XAUTHORITY", xauthority_}});
  } else {
    env.insert({{"SDL_VIDEODRIVER", "wayland"}, {"WAYLAND_DISPLAY", kWaylandName}, {"DISPLAY", ""}});
  }
  return env;
}

std::string GnomeDesktop::Log() const { return process::ReadText(dir_ / "mutter.log"); }

std::map<std::string, std::string> GnomeDesktop::XEnv() const {
  return {{"DISPLAY", x_display_}, {"XAUTHORITY", xauthority_}};
}

void GnomeDesktop::Send(const std::string& command, std::chrono::milliseconds takes) {
  const std::string line = command + "\n";
  ASSERT_EQ(write(commands_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  ++sent_;
  // The answers say when mutter has taken each command.
  const auto end = Clock::now() + 10s + 2 * takes;
  while (CountLines(dir_ / "input.out") < static_cast<std::size_t>(sent_ + 1) && Clock::now() < end) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(CountLines(dir_ / "input.out"), static_cast<std::size_t>(sent_ + 1))
      << "mutter takes \"" << command << "\": " << process::ReadText(dir_ / "input.err");
}

void GnomeDesktop::Motion(double dx) { Send("motion " + std::to_string(dx)); }

void GnomeDesktop::Moves(double dx, int count, int ms) {
  Send("moves " + std::to_string(dx) + " " + std::to_string(count) + " " + std::to_string(ms),
       std::chrono::milliseconds(count * ms));
}

void GnomeDesktop::Key(int evdev_code, bool down) { Send("key " + std::to_string(evdev_code) + (down ? " 1" : " 0")); }

void GnomeDesktop::Button(int evdev_code, bool down) {
  Send("button " + std::to_string(evdev_code) + (down ? " 1" : " 0"));
}

int EvdevKey(const std::string& name) {
  static const std::map<std::string, int> codes = {{"Escape", 1}, {"w", 17}, {"a", 30}, {"s", 31}, {"d", 32}};
  const auto it = codes.find(name);
  return it == codes.end() ? -1 : it->second;
}

}  // namespace e2e
