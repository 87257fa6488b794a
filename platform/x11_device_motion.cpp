#include "platform/x11_device_motion.h"

#include <X11/extensions/XInput2.h>

#include <cmath>

#include "platform/x11_window.h"

namespace platform {
namespace {

// The version SDL asks for: a client names one version to the server.
constexpr int kMajor = 2;
constexpr int kMinor = 2;
// A move travels in an SDL event as an integer of this many parts of a pixel.
constexpr double kParts = 65536;

// Raw motion from every device, each reported by the device itself: a master
// device's copy of a move goes missing where the master switches between its
// devices, as Xwayland's does between its absolute and relative pointers.
// SDL's own selection, for the master devices, stands beside it.
bool SelectRawMotion(Display* display) {
  unsigned char mask[XIMaskLen(XI_RawMotion)] = {};
  XISetMask(mask, XI_RawMotion);
  XIEventMask wanted = {XIAllDevices, sizeof mask, mask};
  return XISelectEvents(display, DefaultRootWindow(display), &wanted, 1) == Success;
}

}  // namespace

void X11DeviceMotion::Start(SDL_Window* window) {
  const X11Window x = X11Of(window);
  if (x.display == nullptr) return;
  int event = 0, error = 0, major = kMajor, minor = kMinor;
  if (!XQueryExtension(x.display, "XInputExtension", &opcode_, &event, &error)) return;
  if (XIQueryVersion(x.display, &major, &minor) != Success || !SelectRawMotion(x.display)) return;
  event_type_ = SDL_RegisterEvents(1);
  if (event_type_ == static_cast<Uint32>(-1)) return;
  // SDL hands the server's events on only as window-system messages, and the
  // raw event's data lives only while SDL posts its message: the filter reads
  // it there and puts the move in the message's place, in the queue's order.
  // Other messages go no further.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetEventFilter(Filter, this);
}

bool X11DeviceMotion::Take(const SDL_Event& ev) const {
  if (event_type_ == 0 || ev.type != event_type_) return false;
  report_(ev.user.code / kParts);
  return true;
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
  // A device's own report only; a master device repeats its devices' moves.
  // The values as the server moves the pointer by them, acceleration and
  // all; raw_values would be the device's own counts.
  const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
  if (raw->deviceid != raw->sourceid || raw->valuators.mask_len == 0 || !XIMaskIsSet(raw->valuators.mask, 0)) {
    return 0;
  }
  const double dx = raw->valuators.values[0];
  *ev = {};
  ev->type = me->event_type_;
  ev->user.code = static_cast<Sint32>(std::lround(dx * kParts));
  return 1;
}

}  // namespace platform
