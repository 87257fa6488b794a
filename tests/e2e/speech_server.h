// A speech-dispatcher of the test's own, as a desktop runs one, in a fresh
// runtime folder with a configuration of its own. Its one output module
// speaks nothing: it writes each message it is given as a line of a file, so
// a scene reads what the game said. Every process it starts dies with it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "process.h"

namespace e2e {

class SpeechServer : process::ServerFolder {
 public:
  // Up, taking clients on its socket, once it returns; the test fails where
  // it isn't within 10 s.
  SpeechServer();
  ~SpeechServer();

  // Killed, as `killall -9 speech-dispatcher` does: its clients' connections
  // break, and its socket is gone.
  void Kill();
  // Up again on the same socket, as a desktop restarts it; fails the test
  // where it isn't within 10 s.
  void Start();

  // Stalled (SIGSTOP), as a server busy elsewhere: it takes requests and
  // answers none; and going on again.
  void Freeze();
  void Thaw();

  // What a client needs to find this server and no other.
  std::map<std::string, std::string> Env() const;
  // Every message said so far, in order.
  std::vector<std::string> Said() const;
  // Until at least n messages have been said, for at most seconds; them all.
  std::vector<std::string> AwaitSaid(std::size_t n, double seconds = 5) const;

 private:
  pid_t server_ = -1;
};

}  // namespace e2e
