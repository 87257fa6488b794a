#include "platform/sdl/launch_notice.h"

#include <cstdlib>
#include <cstring>

#include "platform/sdl/x11_window.h"

namespace platform {
namespace {

// A value of the startup messages' key=value form, quoted so that spaces,
// quotes and backslashes in it survive.
std::string Quoted(const std::string& value) {
  std::string q = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') q += '\\';
    q += c;
  }
  return q + '"';
}

// A startup message goes to the root window in client messages of 20 bytes
// each, its closing nul included, all from one window of the sender's: the
// first of type _NET_STARTUP_INFO_BEGIN, the rest _NET_STARTUP_INFO.
void Broadcast(Display* dpy, const std::string& message) {
  const Window root = DefaultRootWindow(dpy);
  const Window from = XCreateSimpleWindow(dpy, root, -100, -100, 1, 1, 0, 0, 0);
  XEvent ev;
  std::memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = from;
  ev.xclient.format = 8;
  ev.xclient.message_type = XInternAtom(dpy, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(dpy, "_NET_STARTUP_INFO", False);
  const std::size_t total = message.size() + 1;
  constexpr std::size_t kChunk = sizeof ev.xclient.data.b;
  for (std::size_t at = 0; at < total; at += kChunk) {
    std::memset(ev.xclient.data.b, 0, kChunk);
    std::memcpy(ev.xclient.data.b, message.c_str() + at, total - at < kChunk ? total - at : kChunk);
    XSendEvent(dpy, root, False, PropertyChangeMask, &ev);
    ev.xclient.message_type = more;
  }
  XDestroyWindow(dpy, from);
  XFlush(dpy);
}

}  // namespace

void LaunchNotice::Take() {
  const char* id = std::getenv("DESKTOP_STARTUP_ID");
  if (id != nullptr) id_ = id;
  unsetenv("DESKTOP_STARTUP_ID");
}

void LaunchNotice::Claim(SDL_Window* window) const {
  const X11Window x11 = X11Of(window);
  if (id_.empty() || x11.display == nullptr) return;
  XChangeProperty(x11.display, x11.window, XInternAtom(x11.display, "_NET_STARTUP_ID", False),
                  XInternAtom(x11.display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(id_.data()), static_cast<int>(id_.size()));
  XFlush(x11.display);
}

void LaunchNotice::Complete(SDL_Window* window) {
  const X11Window x11 = X11Of(window);
  if (id_.empty() || x11.display == nullptr) return;
  Broadcast(x11.display, "remove: ID=" + Quoted(id_));
  id_.clear();
}

}  // namespace platform
