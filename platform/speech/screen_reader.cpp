#include "platform/speech/screen_reader.h"

#include <fstream>
#include <string>

#include "platform/dbus/session_bus.h"

namespace platform {
namespace {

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

// Orca, like every assistive technology, joins the accessibility bus to hear
// the applications' events; a connection there owned by a process named orca
// is a screen reader running.
bool OrcaOnBus(const char* address, ScreenReaderCheck::Clock::time_point deadline) {
  const Bus a11y(address, deadline);
  const Message names = a11y.Call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "ListNames");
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

bool AskTheBuses(ScreenReaderCheck::Clock::time_point deadline) {
  const std::string address = SessionBusAddress();
  if (address.empty()) return false;
  const Bus session(address, deadline);
  if (ReaderEnabled(session)) return true;
  const char* a11y = nullptr;
  const Message reply = session.Call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
  return FirstArg(reply, DBUS_TYPE_STRING, &a11y) && OrcaOnBus(a11y, deadline);
}

}  // namespace

bool ScreenReaderCheck::Runs() {
  const Clock::time_point now = Clock::now();
  if (asked_once_ && now - asked_ < kKept) return answer_;
  const Clock::time_point deadline = now + kLimit;
  answer_ = question_.Get([deadline] { return AskTheBuses(deadline); }, deadline + kLimit / 10).value_or(false);
  // Kept from when the answer came: a check that waited out its limit is
  // not made again at once.
  asked_ = Clock::now();
  asked_once_ = true;
  return answer_;
}

}  // namespace platform
