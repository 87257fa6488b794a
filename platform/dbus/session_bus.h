// The desktop's buses through libdbus, with a time limit on every wait: a
// bus that accepts a connection and never answers costs the caller a bounded
// wait, never the game.
#pragma once

#include <dbus/dbus.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using BusClock = std::chrono::steady_clock;

struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection, closed when done: SDL keeps the shared one to the
// session bus for itself. Every call it makes ends by the deadline it was
// opened with, greeting included.
class Bus {
 public:
  // Connected and greeted by deadline, or get() is null.
  Bus(const std::string& address, BusClock::time_point deadline);
  ~Bus();
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;
  DBusConnection* get() const { return c_; }
  // Whether the bus took the connection, greeted or not.
  bool Reached() const { return reached_; }

  // The reply, or null where there was none by the deadline. Nothing is
  // started to answer: a desktop without a service gets none from the game.
  Message Call(const char* service, const char* path, const char* iface, const char* method,
               const std::vector<const char*>& args = {}) const;

 private:
  DBusConnection* c_ = nullptr;
  BusClock::time_point deadline_;
  bool reached_ = false;
};

// The session bus where the desktop names it, or in the runtime folder as
// systemd's user session puts it; empty where there is none. Never one
// started for the asking: libdbus would start a bus of its own for the
// display where none is named.
std::string SessionBusAddress();

// SDL registers on the session bus as its video starts, and libdbus waits
// with no limit for a bus that takes the connection and doesn't answer.
// Where the session bus gives no answer within a second, it is hidden from
// the whole process, SDL and the screen reader check alike, and false comes
// back with *why set. Called once, before SDL starts and before any other
// thread reads the environment.
bool KeepOffAHungSessionBus(std::string* why);

}  // namespace platform
