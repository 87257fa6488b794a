// One run of the real program: a copy of it with its own sfx/ folder in a
// temporary folder, on an X server or a GNOME desktop of its own, driven with
// xdotool or the desktop's remote input, and heard through SDL's disk audio
// driver or a sound server's recorder. Every process it starts dies with it, on
// every path: the destructor kills what still runs, and each child is tied
// to the test process so that not even a killed test leaves one behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "captured_audio.h"
#include "gnome_desktop.h"
#include "worlds.h"

namespace e2e {

namespace fs = std::filesystem;

class Scene {
 public:
  // The copy of the program and its sounds; nothing runs yet. The game will
  // play in world: its first clock reading, which seeds its random source.
  explicit Scene(int world = worlds::kAlone);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The copy's own sound file, to be replaced before Start.
  fs::path Sfx(const std::string& name) const { return dir_ / "sfx" / (name + ".ogg"); }
  // The build's original of a sound file, which the copy's one replaces.
  static fs::path OriginalSfx(const std::string& name);

  void StartDisplay();  // a private Xvfb at 1280 x 1024
  // Instead: a private GNOME desktop of 1280 x 1024, the game reaching it the
  // way asked; keys, clicks and turns then come through it, and X clients
  // run on its Xwayland.
  void StartGnome(Way way);
  GnomeDesktop* Gnome() { return gnome_.get(); }
  // The game in a session of its own (so SIGINT reaches it as from a
  // terminal), with the disk audio driver unless env says otherwise.
  void StartGame(const std::map<std::string, std::string>& env = {});
  // Before StartGame: the game's stderr a pipe whose reader is gone, as
  // where a log's reader died; Stderr() then holds nothing.
  void StderrToAGonePipe();
  std::string AwaitWindow();  // the game's window id, once it is mapped
  void AwaitSound();          // until the mixer's output has begun
  // Until the main loop runs, which re-centres the pointer on every tick:
  // clicks before then would all be taken up by the first pass.
  void AwaitLoop(double max_seconds = 30);
  // Whether the main loop takes up a move of the pointer within max_seconds:
  // false during the pause after a game's end, or once it has ended.
  bool LoopRuns(double max_seconds);
  // All of the above: a game with its window up, its sound going and its
  // main loop running, for the scenes that play it.
  void StartPlaying(const std::map<std::string, std::string>& env = {});

  void Key(const std::string& key);  // pressed and released at once
  void KeyDown(const std::string& key);
  void KeyUp(const std::string& key);
  void Hold(const std::string& key, double seconds);
  void Click(int button);  // 1 left, 3 right
  // Horizontal mouse motion, right positive. False where the game didn't
  // take it all up, as during the pause after a game's end: the window system
  // tells that only where the game re-centres the pointer, as on Xvfb.
  bool Turn(int pixels);
  void CloseRequest(const std::string& window);
  // An X client run to its end on the scene's display, as a desktop would
  // ask (xprop, xdotool getwindowfocus); what it printed.
  std::string Ask(const std::vector<std::string>& argv);
  // An X client that runs on the scene's display beside the game until the
  // scene ends (another program to switch to, a listener on the root
  // window); the file that takes what it prints.
  fs::path StartClient(const std::string& name, const std::vector<std::string>& argv);
  void Interrupt();  // SIGINT to the game
  void Terminate();  // SIGTERM to the game, as a desktop's log-out or kill sends it
  void Sleep(double seconds);

  bool Running();
  // The exit status once the game ends within seconds; nullopt if it doesn't.
  std::optional<int> AwaitExit(double seconds);
  // Wall seconds from the end of the last input sent to the game's exit.
  double SecondsFromLastInputToExit() const;
  // Wall seconds from the moment frame was written to the game's exit.
  double SecondsFromFrameToExit(std::size_t frame) const;
  // Frames of sound written per wall second, over the run so far.
  double FramesPerSecond() const;

  std::size_t FramesNow();  // how far the output has got
  // Whether the output reaches frame. Output that stalls while the game runs
  // is a failure; a game that has ended writes no more, and what that means
  // is the caller's to judge.
  bool AwaitFrames(std::size_t frame, double max_seconds = 10);
  Clip Capture(std::size_t from = 0) const {
    Clip c = ReadCapture(audio_, from);
    c.dropouts_unheard = dropouts_unheard_;
    return c;
  }
  // The output is heard through a sound server, which may drop blocks.
  void HeardThroughServer() { dropouts_unheard_ = true; }
  // Where the output is read from: a recorder other than the disk driver
  // may write it.
  const fs::path& AudioFile() const { return audio_; }
  pid_t Pid() const { return game_; }
  std::string Stderr() const;
  // The stderr lines that start with prefix.
  std::vector<std::string> StderrLines(const std::string& prefix) const;

 private:
  using Clock = std::chrono::steady_clock;
  void Run(const std::vector<std::string>& argv, std::string* out = nullptr);
  // Ends the scene at once, as failed, where nothing after could pass; says
  // why, with what the game and any desktop said.
  void GiveUp(const std::string& why) const;
  std::map<std::string, std::string> XClientEnv() const;
  void Poll();  // notes the output's length against the clock
  // Until the game has moved the pointer back to the centre of the screen,
  // as it does on every tick; where is the pointer as last seen. False if it
  // didn't within max_seconds.
  bool AwaitCentred(double max_seconds, std::string* where);
  // The pointer moved off the centre, then AwaitCentred.
  bool Recentred(double max_seconds, std::string* where);

  int world_;
  fs::path dir_, audio_;
  std::string display_;
  pid_t xvfb_ = -1, game_ = -1;
  int gone_pipe_ = -1;  // the write end of a pipe with no reader, or -1
  std::unique_ptr<GnomeDesktop> gnome_;
  Way way_ = Way::kXwayland;
  std::vector<pid_t> clients_;
  std::optional<int> status_;
  bool dropouts_unheard_ = false;
  Clock::time_point last_input_, exited_;
  std::vector<std::pair<Clock::time_point, std::size_t>> marks_;  // (when, frames written)
};

}  // namespace e2e
