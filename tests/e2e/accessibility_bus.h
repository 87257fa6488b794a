// A session bus of the test's own with the accessibility bus on it, as a
// desktop has them (at-spi2-core's launcher); every process dies with it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {

class AccessibilityBus : process::ServerFolder {
 public:
  AccessibilityBus();
  ~AccessibilityBus();

  // What a client needs to find this session bus and no other.
  std::map<std::string, std::string> Env() const;
  // As GNOME sets it when the player switches the screen reader on.
  void SetScreenReaderEnabled(bool on);
  // A program of that name on the accessibility bus, listening there as a
  // screen reader does, until the bus ends: Orca started by hand, or
  // another.
  void StartClient(const std::string& name);
  // The accessibility bus hung (SIGSTOP): it still takes connections, into
  // its socket's queue, and never answers; the session bus goes on as ever.
  void Freeze();

 private:
  // What argv printed, or nothing where it failed.
  std::string Run(const std::vector<std::string>& argv) const;
  std::string A11yAddress() const;

  pid_t bus_ = -1, launcher_ = -1;
  std::vector<pid_t> clients_;
  std::vector<pid_t> frozen_;
};

}  // namespace e2e
