// The game on a desktop, as a player with a screen reader meets it: a window
// named for the screen reader to speak and classed for the menu entry that
// started it, a launch that the desktop sees through, and a switch away to
// another program and back that holds the game while away and leaves its keys free.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "captured_audio.h"
#include "scene.h"
#include "scenes.h"

namespace e2e {
namespace {

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Lines of file that match, once there are any or seconds have passed.
std::vector<std::string> AwaitLines(Scene& s, const fs::path& file,
                                    const std::function<bool(const std::string&)>& match, double seconds) {
  std::vector<std::string> found;
  for (double waited = 0; found.empty() && waited < seconds; waited += 0.05) {
    s.Sleep(0.05);
    for (const std::string& line : Lines(file)) {
      if (match(line)) found.push_back(line);
    }
  }
  return found;
}

bool StartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// The root window's client messages, from before the game starts.
fs::path ListenToRoot(Scene& s) {
  const fs::path heard = s.StartClient("root_messages", {ROOT_MESSAGES_BIN});
  EXPECT_FALSE(AwaitLines(
                   s, heard, [](const std::string& l) { return l == "listening"; }, 10)
                   .empty())
      << "the listener on the root window starts";
  return heard;
}

// A property of a window as xprop prints it: `NAME(TYPE) = value`.
std::string Property(Scene& s, const std::string& window, const std::string& name) {
  const std::string line = s.Ask({"xprop", "-id", window, name});
  const std::size_t eq = line.find(" = ");
  return eq == std::string::npos ? "" : line.substr(eq + 3, line.find('\n') - eq - 3);
}

// The desktop entry's value for key, as the build installs it.
std::string DesktopEntry(const std::string& key) {
  std::ifstream in(DESKTOP_ENTRY);
  for (std::string line; std::getline(in, line);) {
    if (StartsWith(line, key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

std::string FocusedWindow(Scene& s) {
  const std::string out = s.Ask({"xdotool", "getwindowfocus"});
  return out.substr(0, out.find('\n'));
}

// Until window has the keyboard focus, for at most seconds.
bool AwaitFocus(Scene& s, const std::string& window, double seconds) {
  for (double waited = 0; waited < seconds; waited += 0.05) {
    if (FocusedWindow(s) == window) return true;
    s.Sleep(0.05);
  }
  return FocusedWindow(s) == window;
}

TEST(Desktop, WindowIsNamedEarshotAndClassedAsItsMenuEntrySays) {
  Scene s;
  s.StartDisplay();
  const fs::path root = ListenToRoot(s);
  s.StartGame({{"DESKTOP_STARTUP_ID", ""}});
  const std::string window = s.AwaitWindow();
  ASSERT_FALSE(window.empty());
  s.AwaitSound();
  EXPECT_EQ(Property(s, window, "_NET_WM_NAME"), "\"Earshot\"") << "the title the desktop shows for it";
  EXPECT_EQ(Property(s, window, "WM_NAME"), "\"Earshot\"") << "and the title of older window managers";
  const std::string wm_class = Property(s, window, "WM_CLASS");
  const std::string entry_class = DesktopEntry("StartupWMClass");
  EXPECT_EQ(wm_class, "\"" + entry_class + "\", \"" + entry_class + "\"")
      << "the window's class, both its name and its class, is the desktop entry's StartupWMClass";
  EXPECT_EQ(DesktopEntry("StartupNotify"), "true") << "the entry promises the launch's end, which the game says";
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0));
  for (const std::string& line : Lines(root)) {
    EXPECT_FALSE(StartsWith(line, "startup ")) << "a game that no launcher started closes no launch: " << line;
  }
}

TEST(Desktop, LaunchFromTheMenuIsClosedAndItsWindowHasTheKeyboard) {
  // As GLib writes them: launcher, program, number, host and the launch's time.
  const std::string id = "gnome-shell/earshot/4242-0-host_TIME31415";
  Scene s;
  s.StartDisplay();
  const fs::path root = ListenToRoot(s);
  s.StartGame({{"DESKTOP_STARTUP_ID", id}});
  const std::string window = s.AwaitWindow();
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(Property(s, window, "_NET_STARTUP_ID"), "\"" + id + "\"")
      << "the window names its launch, whose time lets the window manager give it the focus";
  const auto removes = AwaitLines(
      s, root, [](const std::string& l) { return StartsWith(l, "startup remove:"); }, 10);
  ASSERT_EQ(removes.size(), 1u) << "the launch is closed once on the root window";
  EXPECT_EQ(removes[0], "startup remove: ID=\"" + id + "\"") << "the launch closed is the one the game was started by";
  EXPECT_TRUE(AwaitFocus(s, window, 5)) << "the window has the keyboard; focus is on " << FocusedWindow(s);
  s.AwaitSound();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0))
      << "Escape, the first key pressed, ends the game; stderr: " << s.Stderr();
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "at once";
}

// SDL's request to the window manager to iconify a full-screen window that
// loses the focus, which gives the desktop back its own display mode.
constexpr long kIconicState = 3;

TEST(Desktop, AwayAndBackTheWorldHoldsAndPlaysOnAndAWalkDoesNotOutlastTheSwitch) {
  std::size_t walk = 0, away = 0, left = 0, back = 0;
  std::string game, other, focus_away, pointer_away, pointer_back;
  fs::path root;
  Scene s;
  s.StartPlaying();
  game = s.AwaitWindow();
  root = ListenToRoot(s);
  walk = s.FramesNow();
  s.KeyDown("w");
  s.Sleep(1.2);
  // Another program's window comes up, as an Alt+Tab would bring it, and
  // takes the keyboard. Maximised, it covers the game's: the pointer moves
  // over it alone while away.
  s.StartClient("other", {"xev", "-geometry", "1280x1024+0+0", "-name", "earshot-away"});
  const std::string found = s.Ask({"xdotool", "search", "--sync", "--name", "^earshot-away$"});
  other = found.substr(0, found.find('\n'));
  away = s.FramesNow();
  s.Ask({"xdotool", "windowfocus", "--sync", other});
  left = s.FramesNow();
  s.Sleep(1.0);
  // The mouse is the other program's now: the game leaves the pointer where
  // the player puts it.
  s.Ask({"xdotool", "mousemove", "100", "100"});
  s.Sleep(1.0);
  pointer_away = s.Ask({"xdotool", "getmouselocation", "--shell"});
  focus_away = FocusedWindow(s);
  // Let go of W where the keyboard now is: the game can't see it.
  s.KeyUp("w");
  s.Sleep(0.5);
  back = s.FramesNow();
  s.Ask({"xdotool", "windowfocus", "--sync", game});
  s.Sleep(1.5);
  pointer_back = s.Ask({"xdotool", "getmouselocation", "--shell"});
  ASSERT_FALSE(other.empty()) << "the other program's window appears";
  EXPECT_EQ(focus_away, other) << "while away, the other program has the keyboard";
  EXPECT_EQ(pointer_away.substr(0, pointer_away.find("SCREEN")), "X=100\nY=100\n")
      << "while away, the pointer stays where the player put it";
  EXPECT_EQ(pointer_back.substr(0, pointer_back.find("SCREEN")), "X=640\nY=512\n")
      << "back, the game has the mouse again and re-centres it on every tick";
  ASSERT_TRUE(s.Running()) << "the game waits while away and plays on after; stderr: " << s.Stderr();
  s.Key("Escape");
  ASSERT_EQ(s.AwaitExit(5), std::optional<int>(0)) << "Escape ends the game after the return";
  EXPECT_LT(s.SecondsFromLastInputToExit(), 0.5) << "at once";

  bool iconified = false;
  std::ostringstream wanted;
  wanted << std::hex << "WM_CHANGE_STATE 0x" << std::stoul(game) << " " << std::dec << kIconicState;
  for (const std::string& line : Lines(root)) iconified |= line == wanted.str();
  EXPECT_TRUE(iconified) << "leaving, the full-screen window asks to be iconified, which gives the desktop its "
                            "display mode back";

  // Away, the world holds: the whole mix is silent, and every sound goes on
  // from where it held on the return. The pause comes on the game's next
  // tick after the keyboard leaves, within a second, stalls and all.
  const Clip heard = s.Capture();
  const Span held = LongestSilence(heard);
  EXPECT_LE(held.first, left + kRate) << "silent from within a second of the switch";
  EXPECT_GE(held.end, back) << "until the return";
  // The player's own footsteps, the held silence cut out: at full level,
  // which no zombie's reaches. W walks until the keyboard leaves, which takes
  // the switch a moment (a stall makes it longer, and more steps of the walk
  // fall in it); then W counts as let go, and the walk's closing footstep
  // comes on the game's next tick, as it leaves or as it comes back: within
  // 1.5 s of the switch or of the return. A walk that went on would step
  // twice a second.
  const Clip out = Without(heard, held);
  // Cut out, the return joins the moment the world began to hold.
  const std::size_t closing = held.first + 3 * kRate / 2;
  constexpr Bound kOwnStep{.min_fit = 0.8, .min_level = 0.8};
  std::vector<Match> before, switching, after;
  for (const Match& m : FindAny(out, Footsteps(), kOwnStep)) {
    if (m.frame + kRate / 10 < walk) continue;
    (m.frame < away ? before : m.frame < closing ? switching : after).push_back(m);
  }
  ASSERT_GE(before.size(), 2u) << "W walks: a footstep as it goes down and one 24 units on " << kOwnStep;
  EXPECT_GE(switching.size(), 1u) << "the walk's closing footstep, as the keyboard leaves or comes back " << kOwnStep;
  EXPECT_TRUE(after.empty()) << "W, held as the keyboard left and let go of elsewhere, walks on neither while away "
                                "nor after the return";
  std::printf(
      "[ measured ] footsteps walking/switching/after: %zu/%zu/%zu; switch %.2f s, away %.2f s of output, "
      "held %.2f s\n",
      before.size(), switching.size(), after.size(), static_cast<double>(left - away) / kRate,
      static_cast<double>(back - left) / kRate, static_cast<double>(held.Frames()) / kRate);
}

}  // namespace
}  // namespace e2e
