#include "platform/sdl/x11_device_motion.h"

#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/x11_window.h"

namespace platform {
namespace {

// The version SDL asks for: a client names one version to the server.
constexpr int kMajor = 2;
constexpr int kMinor = 2;
// A move travels in an SDL event as an integer of this many parts of a pixel.
constexpr double kParts = 65536;

// Raw motion from every device. A selection for the master devices would
// replace SDL's own there, which takes raw buttons too; this one stands
// beside it, and the master devices' copies of the moves are left out when
// they come.
bool SelectRawMotion(Display* display) {
  unsigned char mask[XIMaskLen(XI_RawMotion)] = {};
  XISetMask(mask, XI_RawMotion);
  XIEventMask wanted = {XIAllDevices, sizeof mask, mask};
  return XISelectEvents(display, DefaultRootWindow(display), &wanted, 1) == Success;
}

// The pointing devices whose horizontal axis reports motion rather than a
// place (a tablet's or a touch screen's raw values are where the pen is).
// One plugged in later moves the pointer all the same, and its moves count
// by the pointer's place.
std::vector<int> RelativeDevices(Display* display) {
  std::vector<int> found;
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(display, XIAllDevices, &count);
  for (int i = 0; i < count; ++i) {
    for (int class_index = 0; class_index < devices[i].num_classes; ++class_index) {
      const XIAnyClassInfo* any = devices[i].classes[class_index];
      if (any->type != XIValuatorClass) continue;
      const auto* axis = reinterpret_cast<const XIValuatorClassInfo*>(any);
      if (axis->number == 0 && axis->mode == XIModeRelative) found.push_back(devices[i].deviceid);
    }
  }
  if (devices != nullptr) XIFreeDeviceInfo(devices);
  return found;
}

}  // namespace

void X11DeviceMotion::Start(SDL_Window* window) {
  const X11Window x11 = X11Of(window);
  if (x11.display == nullptr) return;
  int event = 0, error = 0, major = kMajor, minor = kMinor;
  if (!XQueryExtension(x11.display, "XInputExtension", &opcode_, &event, &error)) return;
  if (XIQueryVersion(x11.display, &major, &minor) != Success) return;
  relative_ = RelativeDevices(x11.display);
  const Uint32 type = SDL_RegisterEvents(1);
  if (relative_.empty() || type == static_cast<Uint32>(-1) || !SelectRawMotion(x11.display)) return;
  event_type_ = type;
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
  if (raw->deviceid != raw->sourceid || raw->valuators.mask_len == 0 || !XIMaskIsSet(raw->valuators.mask, 0) ||
      std::find(me->relative_.begin(), me->relative_.end(), raw->deviceid) == me->relative_.end()) {
    return 0;
  }
  const double dx = raw->valuators.values[0];
  *ev = {};
  ev->type = me->event_type_;
  ev->user.code = static_cast<Sint32>(std::lround(dx * kParts));
  return 1;
}

}  // namespace platform
