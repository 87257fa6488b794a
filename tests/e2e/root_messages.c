/* Prints, one a line, the client messages that reach the root window, as a
 * window manager or a desktop's launcher sees them: the startup messages of
 * _NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO put together into their text
 * ("startup remove: ID=..."), every other one by its type and window
 * ("WM_CHANGE_STATE 0x400002 3"). Prints "listening" once it listens, and runs
 * until it is killed. */
#include <stdio.h>
#include <string.h>

#include <X11/Xlib.h>

enum { kMaxSenders = 16, kMaxText = 4096 };

struct Sender {
  Window window;
  char text[kMaxText];
  size_t len;
};

static struct Sender senders[kMaxSenders];

static struct Sender* SenderOf(Window w, int begin) {
  struct Sender* free_slot = NULL;
  for (int i = 0; i < kMaxSenders; ++i) {
    if (senders[i].window == w) {
      if (begin) senders[i].len = 0;
      return &senders[i];
    }
    if (senders[i].window == 0 && !free_slot) free_slot = &senders[i];
  }
  if (!begin || !free_slot) return NULL; /* a continuation without its start is no message */
  free_slot->window = w;
  free_slot->len = 0;
  return free_slot;
}

static void Startup(const XClientMessageEvent* ev, int begin) {
  struct Sender* s = SenderOf(ev->window, begin);
  if (!s) return;
  for (int i = 0; i < 20; ++i) {
    const char c = ev->data.b[i];
    if (c == '\0') {
      printf("startup %.*s\n", (int)s->len, s->text);
      fflush(stdout);
      s->window = 0;
      return;
    }
    if (s->len < kMaxText) s->text[s->len++] = c;
  }
}

int main(void) {
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "root_messages: cannot open the display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(dpy);
  const Atom begin = XInternAtom(dpy, "_NET_STARTUP_INFO_BEGIN", False);
  const Atom more = XInternAtom(dpy, "_NET_STARTUP_INFO", False);
  /* Not SubstructureRedirectMask: that one is the window manager's alone. */
  XSelectInput(dpy, root, PropertyChangeMask | SubstructureNotifyMask);
  XSync(dpy, False);
  printf("listening\n");
  fflush(stdout);
  for (;;) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    if (ev.type != ClientMessage) continue;
    const XClientMessageEvent* cm = &ev.xclient;
    if (cm->message_type == begin || cm->message_type == more) {
      Startup(cm, cm->message_type == begin);
      continue;
    }
    char* name = XGetAtomName(dpy, cm->message_type);
    printf("%s 0x%lx %ld\n", name ? name : "?", (unsigned long)cm->window, cm->format == 32 ? cm->data.l[0] : 0L);
    fflush(stdout);
    if (name) XFree(name);
  }
}
