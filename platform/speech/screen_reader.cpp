#include "platform/speech/screen_reader.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <dbus/dbus.h>

namespace platform {
namespace {

// A bus that doesn't answer within this is taken to have no screen reader.
constexpr int kReplyMs = 1000;

struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection, closed when done: SDL keeps the shared one to the
// session bus for itself.
class Bus {
 public:
  explicit Bus(DBusConnection* c) : c_(c) {}
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;
  ~Bus() {
    if (c_ == nullptr) return;
    dbus_connection_close(c_);
    dbus_connection_unref(c_);
  }
  DBusConnection* get() const { return c_; }

  // Nothing is started to answer: a desktop without an accessibility bus
  // gets none from the game.
  Message Call(const char* service, const char* path, const char* iface, const char* method,
               const std::vector<const char*>& args) const {
    Message call(dbus_message_new_method_call(service, path, iface, method));
    if (!call) return nullptr;
    dbus_message_set_auto_start(call.get(), FALSE);
    for (const char* a : args) dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &a, DBUS_TYPE_INVALID);
    DBusError err;
    dbus_error_init(&err);
    Message reply(dbus_connection_send_with_reply_and_block(c_, call.get(), kReplyMs, &err));
    dbus_error_free(&err);
    return reply;
  }

 private:
  DBusConnection* c_;
};

// The reply's first argument, where it is of that type.
template <typename T>
bool FirstArg(const Message& reply, int type, T* out) {
  DBusMessageIter it;
  if (!reply || !dbus_message_iter_init(reply.get(), &it)) return false;
  if (dbus_message_iter_get_arg_type(&it) != type) return false;
  dbus_message_iter_get_basic(&it, out);
  return true;
}

bool ReaderEnabled(const Bus& session) {
  const Message reply = session.Call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
                                     {"org.a11y.Status", "ScreenReaderEnabled"});
  DBusMessageIter it, value;
  if (!reply || !dbus_message_iter_init(reply.get(), &it)) return false;
  if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_VARIANT) return false;
  dbus_message_iter_recurse(&it, &value);
  if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_BOOLEAN) return false;
  dbus_bool_t on = FALSE;
  dbus_message_iter_get_basic(&value, &on);
  return on != FALSE;
}

// The name of the program behind a process, as the kernel keeps it: for a
// script such as Orca, the script's own file name.
std::string ProgramOf(dbus_uint32_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

// A private connection to the bus at address, registered there; null where
// there is none.
DBusConnection* Connect(const std::string& address) {
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* c = dbus_connection_open_private(address.c_str(), &err);
  if (c != nullptr && !dbus_bus_register(c, &err)) {
    dbus_connection_close(c);
    dbus_connection_unref(c);
    c = nullptr;
  }
  dbus_error_free(&err);
  return c;
}

// The session bus where the desktop names it, or in the runtime folder as
// systemd's user session puts it. Never one started for the asking: libdbus
// would start a bus of its own for the display where none is named.
std::string SessionAddress() {
  if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named != nullptr && *named != '\0') return named;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime == nullptr || *runtime == '\0') return "";
  const std::string socket = std::string(runtime) + "/bus";
  return access(socket.c_str(), F_OK) == 0 ? "unix:path=" + socket : "";
}

// Orca, like every assistive technology, joins the accessibility bus to hear
// the applications' events; a connection there owned by a process named orca
// is a screen reader running.
bool OrcaOnBus(const char* address) {
  const Bus a11y(Connect(address));
  if (a11y.get() == nullptr) return false;
  const Message names = a11y.Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "ListNames", {});
  DBusMessageIter it, name;
  if (!names || !dbus_message_iter_init(names.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY) {
    return false;
  }
  for (dbus_message_iter_recurse(&it, &name); dbus_message_iter_get_arg_type(&name) == DBUS_TYPE_STRING;
       dbus_message_iter_next(&name)) {
    const char* bus_name = nullptr;
    dbus_message_iter_get_basic(&name, &bus_name);
    if (bus_name[0] != ':') continue;  // each connection once, by its unique name
    dbus_uint32_t pid = 0;
    const Message owner =
        a11y.Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "GetConnectionUnixProcessID", {bus_name});
    if (FirstArg(owner, DBUS_TYPE_UINT32, &pid) && ProgramOf(pid) == "orca") return true;
  }
  return false;
}

}  // namespace

bool ScreenReaderRuns() {
  // SDL uses libdbus on the game thread too.
  dbus_threads_init_default();
  const std::string address = SessionAddress();
  if (address.empty()) return false;
  const Bus session(Connect(address));
  if (session.get() == nullptr) return false;
  if (ReaderEnabled(session)) return true;
  const char* a11y = nullptr;
  const Message reply = session.Call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", {});
  return FirstArg(reply, DBUS_TYPE_STRING, &a11y) && OrcaOnBus(a11y);
}

}  // namespace platform
