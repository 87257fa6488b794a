#include "platform/x11_device_motion.h"

#include <X11/extensions/XInput2.h>

#include <vector>

#include "platform/x11_window.h"

namespace platform {
namespace {

// The version SDL asks for: a client names one version to the server.
constexpr int kMajor = 2;
constexpr int kMinor = 2;

// Adds raw motion to what this connection already takes on the root window
// from every master device: SDL selects its own events there.
bool SelectRawMotion(Display* display) {
  const Window root = DefaultRootWindow(display);
  std::vector<unsigned char> mask(XIMaskLen(XI_LASTEVENT), 0);
  int n = 0;
  if (XIEventMask* had = XIGetSelectedEvents(display, root, &n)) {
    for (int i = 0; i < n; ++i) {
      if (had[i].deviceid != XIAllMasterDevices) continue;
      for (int b = 0; b < had[i].mask_len && b < static_cast<int>(mask.size()); ++b) mask[b] = had[i].mask[b];
    }
    XFree(had);
  }
  XISetMask(mask.data(), XI_RawMotion);
  XIEventMask wanted = {XIAllMasterDevices, static_cast<int>(mask.size()), mask.data()};
  return XISelectEvents(display, root, &wanted, 1) == Success;
}

}  // namespace

void X11DeviceMotion::Start(SDL_Window* window) {
  const X11Window x = X11Of(window);
  if (x.display == nullptr) return;
  int event = 0, error = 0, major = kMajor, minor = kMinor;
  if (!XQueryExtension(x.display, "XInputExtension", &opcode_, &event, &error)) return;
  if (XIQueryVersion(x.display, &major, &minor) != Success || !SelectRawMotion(x.display)) return;
  // SDL hands the server's events on only as window-system messages, and the
  // raw event's data lives only while SDL posts its message: it is read in
  // the filter, and the messages go no further.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetEventFilter(Filter, this);
}

int X11DeviceMotion::Filter(void* self, SDL_Event* ev) {
  if (ev->type != SDL_SYSWMEVENT) return 1;
  const auto* me = static_cast<X11DeviceMotion*>(self);
  const SDL_SysWMmsg* msg = ev->syswm.msg;
  if (msg == nullptr || msg->subsystem != SDL_SYSWM_X11) return 0;
  const XGenericEventCookie& cookie = msg->msg.x11.event.xcookie;
  if (cookie.type != GenericEvent || cookie.extension != me->opcode_ || cookie.evtype != XI_RawMotion ||
      cookie.data == nullptr) {
    return 0;
  }
  // The values as the server moves the pointer by them, acceleration and
  // all; raw_values would be the device's own counts.
  const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
  if (raw->valuators.mask_len > 0 && XIMaskIsSet(raw->valuators.mask, 0)) me->report_(raw->valuators.values[0]);
  return 0;
}

}  // namespace platform
