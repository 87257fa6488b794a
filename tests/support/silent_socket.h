// A socket that takes every connection and never says a word, as a hung
// dbus-daemon does: the kernel queues each connection, so a client connects
// at once and then waits on its first answer.
#pragma once

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

class SilentSocket {
 public:
  SilentSocket();
  ~SilentSocket();
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  // As a D-Bus address: "unix:path=...".
  std::string BusAddress() const { return "unix:path=" + path_.string(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::thread accepter_;
  std::vector<int> taken_;
};

}  // namespace e2e
