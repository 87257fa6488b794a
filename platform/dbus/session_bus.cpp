#include "platform/dbus/session_bus.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "platform/dbus/bounded_answer.h"

namespace platform {
namespace {

// What a hung session bus is answered with: libdbus refuses the address at
// once, as no transport it knows.
constexpr char kNoBus[] = "none:";

constexpr auto kGreetLimit = std::chrono::seconds(1);

// The whole milliseconds left, at least one: libdbus takes 0 and below for
// its own default of 25 s.
int MsLeft(BusClock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - BusClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 1, 60'000));
}

}  // namespace

Bus::Bus(const std::string& address, BusClock::time_point deadline) : deadline_(deadline) {
  // SDL uses libdbus on the game thread too.
  dbus_threads_init_default();
  DBusError err;
  dbus_error_init(&err);
  c_ = dbus_connection_open_private(address.c_str(), &err);
  dbus_error_free(&err);
  if (c_ == nullptr) return;
  reached_ = true;
  // The greeting that dbus_bus_register sends, under this deadline: libdbus's
  // own would wait on the authentication with no limit.
  if (!Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello")) {
    dbus_connection_close(c_);
    dbus_connection_unref(c_);
    c_ = nullptr;
  }
}

Bus::~Bus() {
  if (c_ == nullptr) return;
  dbus_connection_close(c_);
  dbus_connection_unref(c_);
}

Message Bus::Call(const char* service, const char* path, const char* iface, const char* method,
                  const std::vector<const char*>& args) const {
  if (c_ == nullptr || BusClock::now() >= deadline_) return nullptr;
  Message call(dbus_message_new_method_call(service, path, iface, method));
  if (!call) return nullptr;
  dbus_message_set_auto_start(call.get(), FALSE);
  for (const char* a : args) dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &a, DBUS_TYPE_INVALID);
  DBusPendingCall* pending = nullptr;
  if (!dbus_connection_send_with_reply(c_, call.get(), &pending, MsLeft(deadline_)) || pending == nullptr) {
    return nullptr;
  }
  // Driven here rather than by dbus_connection_send_with_reply_and_block,
  // which waits with no limit while the bus has not yet authenticated the
  // connection: a bus that takes it and never speaks would hold it for good.
  while (!dbus_pending_call_get_completed(pending) && BusClock::now() < deadline_) {
    if (!dbus_connection_read_write_dispatch(c_, MsLeft(deadline_))) break;
  }
  Message reply(dbus_pending_call_get_completed(pending) ? dbus_pending_call_steal_reply(pending) : nullptr);
  if (!reply) dbus_pending_call_cancel(pending);
  dbus_pending_call_unref(pending);
  if (reply && dbus_message_get_type(reply.get()) != DBUS_MESSAGE_TYPE_METHOD_RETURN) return nullptr;
  return reply;
}

std::string SessionBusAddress() {
  if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named != nullptr && *named != '\0') return named;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return "";
  const std::string socket = std::string(runtime) + "/bus";
  return access(socket.c_str(), F_OK) == 0 ? "unix:path=" + socket : "";
}

bool KeepOffAHungSessionBus(std::string* why) {
  const std::string address = SessionBusAddress();
  if (address.empty()) return true;
  struct Greeting {
    bool reached = false, answered = false;
  };
  const BusClock::time_point deadline = BusClock::now() + kGreetLimit;
  const std::optional<Greeting> greeting = BoundedAnswer<Greeting>().Get(
      [address, deadline] {
        const Bus bus(address, deadline);
        return Greeting{bus.Reached(), bus.get() != nullptr};
      },
      deadline + kGreetLimit / 10);
  // A bus that refuses the connection fails fast for SDL too: only one that
  // keeps silent is hidden.
  if (greeting && (greeting->answered || !greeting->reached)) return true;
  setenv("DBUS_SESSION_BUS_ADDRESS", kNoBus, 1);
  *why = "it gave no answer within a second; going on without it";
  return false;
}

}  // namespace platform
