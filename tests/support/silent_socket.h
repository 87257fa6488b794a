// A socket that never says a word, as a hung dbus-daemon: the kernel queues
// each connection, so a client connects at once and then waits on its first
// answer; or, on a bus hung for long, the queue is full and connecting waits.
#pragma once

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

class SilentSocket {
 public:
  enum class Queue {
    kTaken,  // every connection taken and held
    kFull,   // none taken, and the queue full: a further connect() waits
  };
  explicit SilentSocket(Queue queue = Queue::kTaken);
  ~SilentSocket();
  SilentSocket(const SilentSocket&) = delete;
  SilentSocket& operator=(const SilentSocket&) = delete;

  // As a D-Bus address: "unix:path=...".
  std::string BusAddress() const { return "unix:path=" + path_.string(); }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::thread accepter_;
  std::vector<int> taken_;  // held open: accepted, or queued by the socket itself
};

}  // namespace test_support
