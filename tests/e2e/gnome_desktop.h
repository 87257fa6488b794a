// GNOME's compositor, mutter, headless on a screen of 1280 x 1024 with
// Xwayland beside it, on a session bus and a runtime folder of its own; input
// comes through its remote desktop interface, as GNOME's own remote desktop
// sends it: relative pointer motion in fractions of a pixel, evdev keys and
// buttons. Every process it starts dies with it.
#pragma once

#include <sys/types.h>

#include <chrono>

#include <filesystem>
#include <map>
#include <string>

namespace e2e {

// How SDL reaches the desktop: through Xwayland, or natively.
enum class Way { kXwayland, kWayland };
const char* Name(Way way);

class GnomeDesktop {
 public:
  // Its logs go to dir.
  explicit GnomeDesktop(const std::filesystem::path& dir) : dir_(dir) {}
  ~GnomeDesktop();
  GnomeDesktop(const GnomeDesktop&) = delete;
  GnomeDesktop& operator=(const GnomeDesktop&) = delete;

  // Starts it all in its folder; the test fails where something doesn't.
  void Start();
  // The environment of a program that reaches the desktop the way asked, with
  // SDL's driver for that way forced.
  std::map<std::string, std::string> GameEnv(Way way) const;
  // The environment of an X client on Xwayland (xdotool, xprop).
  std::map<std::string, std::string> XEnv() const;
  // What mutter and its Xwayland have said, for a failure's report.
  std::string Log() const;

  // Each returns once mutter has taken the input.
  void Motion(double dx);
  // count motions of dx, ms milliseconds apart, each a tick of the game's.
  void Moves(double dx, int count, int ms);
  void Key(int evdev_code, bool down);
  void Button(int evdev_code, bool down);

 private:
  // Sends a command that keeps the helper busy for takes.
  void Send(const std::string& command, std::chrono::milliseconds takes = {});

  std::filesystem::path dir_, runtime_;
  std::string bus_, x_display_, xauthority_;
  pid_t bus_pid_ = -1, mutter_ = -1, input_ = -1;
  int commands_ = -1;  // the input helper's command pipe
  int sent_ = 0;       // commands sent, each answered with a line
};

// The evdev code of a key as xdotool names it: Escape and the letters the
// game reads; -1 for any other.
int EvdevKey(const std::string& name);

}  // namespace e2e
