// A sound server of the test's own, as a desktop runs one: PipeWire with
// WirePlumber and its PulseAudio service, or PulseAudio itself, on a session
// bus of its own in a fresh runtime folder. With no sound card it plays into
// a null sink, whose monitor is recorded in the format of the disk driver's
// output, so the scenes hear the game through it as through that driver.
// Every process it starts dies with it, as the scene's do.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {

namespace fs = std::filesystem;

class SoundServer : process::ServerFolder {
 public:
  enum class Kind { kPipeWire, kPulseAudio };

  // Up, with its speakers the default sink, once it returns; the test fails where it
  // doesn't come up within 10 s. Without speakers: no sink at all, not even
  // the stand-in that PipeWire's PulseAudio service makes while there is none,
  // as on a machine whose only card is gone.
  enum class Sinks { kSpeakers, kNone };
  explicit SoundServer(Kind kind, Sinks sinks = Sinks::kSpeakers);
  ~SoundServer();

  // What a client needs to find this server and no other.
  std::map<std::string, std::string> Env() const;

  static constexpr char kSpeakers[] = "speakers";  // the default sink, as it starts
  // A new sink, as headphones plugged in; its module, to pull them out again.
  std::string AddSink(const std::string& name);
  void MakeDefault(const std::string& sink);
  void RemoveSink(const std::string& module);
  // Records what sink plays, from now on, into file: float32 L R frames at
  // 48 kHz, as the disk driver writes them. The servers move a recording to
  // the default sink's monitor as the default changes.
  void Record(const std::string& sink, const fs::path& file);

  // The playing streams and their properties as the sound settings show
  // them (pactl list sink-inputs), and PipeWire's whole graph as JSON from
  // pw-dump (nothing under PulseAudio).
  std::string SinkInputs();
  // The sink that the game's stream plays to; empty while there is none.
  std::string GameSink();
  std::string Graph();

  // The whole server dies at once, as in a crash: the bus stays.
  void Kill();
  // The whole server is asked to end, as a restart of its services ends it:
  // the bus stays.
  void Stop();
  // Every process of the server stops where it stands (SIGSTOP), as a hung
  // server: its sockets still take connections, and nothing answers them.
  // Resume lets it go on.
  void Pause();
  void Resume();
  // After Kill or Stop: up again as at the start, on the same bus and
  // runtime folder, with its speakers the default sink. Recordings end with
  // the server that made them: Record again.
  void Restart();

 private:
  void StartServer();
  void EndServer(int signal);
  // The output of argv, or nothing where it fails; the test fails then too
  // if must.
  std::string Run(const std::vector<std::string>& argv, bool must);
  std::string Pactl(const std::vector<std::string>& args);  // must
  pid_t Start(const std::vector<std::string>& argv, const std::string& log);

  Kind kind_;
  Sinks sinks_;
  pid_t bus_ = -1;
  std::vector<pid_t> server_, recorders_;
};

}  // namespace e2e
