// A speech-dispatcher of the test's own, as a desktop runs one, in a fresh
// runtime folder with a configuration of its own. Its one output module
// speaks nothing: it writes each message it is given as a line of a file, so
// a scene reads what the game said. Every process it starts dies with it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

class SpeechServer {
 public:
  // Up, taking clients on its socket, once it returns; the test fails where
  // it isn't within 10 s.
  SpeechServer();
  ~SpeechServer();
  SpeechServer(const SpeechServer&) = delete;
  SpeechServer& operator=(const SpeechServer&) = delete;

  // What a client needs to find this server and no other.
  std::map<std::string, std::string> Env() const;
  // Every message said so far, in order.
  std::vector<std::string> Said() const;
  // Until at least n messages have been said, for at most seconds; them all.
  std::vector<std::string> AwaitSaid(std::size_t n, double seconds = 5) const;

 private:
  fs::path dir_;
  pid_t server_ = -1;
};

// A session bus of the test's own with the accessibility bus on it, as a
// desktop has them (at-spi2-core's launcher); every process dies with it.
class AccessibilityBus {
 public:
  AccessibilityBus();
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  // What a client needs to find this session bus and no other.
  std::map<std::string, std::string> Env() const;
  // As GNOME sets it when the player switches the screen reader on.
  void SetScreenReaderEnabled(bool on);
  // A program of that name on the accessibility bus, listening there as a
  // screen reader does, until the bus ends: Orca started by hand, or
  // another.
  void StartClient(const std::string& name);

 private:
  // What argv printed, or nothing where it failed.
  std::string Run(const std::vector<std::string>& argv) const;
  std::string A11yAddress() const;

  fs::path dir_;
  pid_t bus_ = -1, launcher_ = -1;
  std::vector<pid_t> clients_;
};

}  // namespace e2e
