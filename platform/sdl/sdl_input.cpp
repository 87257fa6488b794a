#include "platform/sdl/sdl_input.h"

#include <cmath>

#include "platform/platform.h"

namespace platform {
namespace {

// Keys by their place on the keyboard, not the letter printed on them, so W,
// A, S and D lie where a player expects them on AZERTY and Dvorak layouts too.
int KeyCode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  switch (sc) {
    case SDL_SCANCODE_ESCAPE:
      return kKeyEscape;
    case SDL_SCANCODE_LEFT:
      return kKeyLeft;
    case SDL_SCANCODE_UP:
      return kKeyUp;
    case SDL_SCANCODE_RIGHT:
      return kKeyRight;
    case SDL_SCANCODE_DOWN:
      return kKeyDown;
    case SDL_SCANCODE_SPACE:
      return kKeySpace;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return kKeyEnter;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
      return kKeyShift;
    case SDL_SCANCODE_MINUS:
      return kKeyMinus;
    case SDL_SCANCODE_EQUALS:
      return kKeyEquals;
    default:
      return 0;
  }
}

// SDL numbers the middle button 2 and the right one 3; the game the other way.
int ButtonNumber(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

template <typename Table>
bool Known(const Table& table, int i) {
  return i > 0 && i < static_cast<int>(table.size());
}

}  // namespace

void InputRecord::Press(Control* c, bool repeat) {
  // A repeat, or a second down report for a control already held, is no press.
  if (!repeat && !c->held) ++c->hits;
  c->held = true;
}

void InputRecord::ClearControls() {
  keys_.fill({});
  shifted_.fill({});
  buttons_.fill({});
}

void InputRecord::Handle(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int key = KeyCode(ev.key.keysym.scancode);
      if (key == 0) return;
      if (ev.type == SDL_KEYDOWN) {
        // By the event's own modifiers, so a quick Shift+arrow counts even
        // where both keys are up again before the game looks.
        if ((ev.key.keysym.mod & KMOD_SHIFT) != 0) Press(&shifted_[key], ev.key.repeat != 0);
        Press(&keys_[key], ev.key.repeat != 0);
      } else {
        shifted_[key].held = false;
        keys_[key].held = false;
      }
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = ButtonNumber(ev.button.button);
      if (button == 0) return;
      if (ev.type == SDL_MOUSEBUTTONDOWN) {
        Press(&buttons_[button], false);
      } else {
        buttons_[button].held = false;
      }
      return;
    }
    case SDL_MOUSEMOTION:
      // Motion before the warp's report counts from where the pointer was,
      // not from where the warp put it. A hand that comes back to that very
      // pixel within the moment between the last look at the events and the
      // warp can't be told from the report.
      // A pointer that comes into view (the window opened or came back under
      // it, or it crossed the window's edge) was seen, not moved; and while
      // another program has the keyboard the pointer is not the player's.
      // Where the device reported this move, it counted then.
      if (warp_pending_ && ev.motion.x == warp_x_) {
        warp_pending_ = false;
      } else if (pointer_known_ && !away_ && !device_reported_) {
        moved_ += ev.motion.x - pointer_x_;
      }
      device_reported_ = false;
      pointer_x_ = ev.motion.x;
      pointer_y_ = ev.motion.y;
      pointer_known_ = !away_;
      return;
    case SDL_WINDOWEVENT:
      // Outside the window, or away, the pointer moves unreported.
      if (ev.window.event == SDL_WINDOWEVENT_LEAVE || ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && was_left_)) {
        pointer_known_ = false;
      }
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) away_ = true;
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) away_ = false;
      // Whatever happened while another program had the keyboard is not ours.
      // The window's first activation, which SDL may report a good while
      // after it opened, comes from no game of ours: the presses made since
      // the window opened (an early Escape) stand.
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        ClearControls();
        was_left_ = true;
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && was_left_) {
        ClearControls();
      }
      return;
    default:
      return;
  }
}

int InputRecord::KeyDown(int key) const { return Known(keys_, key) && keys_[key].held ? 1 : 0; }

int InputRecord::KeyHits(int key) {
  if (!Known(keys_, key)) return 0;
  const int hits = keys_[key].hits;
  keys_[key].hits = 0;
  return hits;
}

int InputRecord::ShiftHits(int key) {
  if (!Known(shifted_, key)) return 0;
  const int hits = shifted_[key].hits;
  shifted_[key].hits = 0;
  return hits;
}

int InputRecord::HasFocus() const { return away_ ? 0 : 1; }

int InputRecord::MouseHits(int button) {
  if (!Known(buttons_, button)) return 0;
  const int hits = buttons_[button].hits;
  buttons_[button].hits = 0;
  return hits;
}

void InputRecord::DeviceMotion(double dx) {
  device_reported_ = true;
  if (!away_) moved_ += dx;
}

int InputRecord::MouseXSpeed() {
  asked_ = true;
  if (jump_unasked_) {
    jump_unasked_ = false;
    // The report is in, or never comes: a warp onto the pointer's own place
    // has none, and then the pointer is where the warp put it.
    if (warp_pending_) {
      pointer_x_ = warp_x_;
      pointer_y_ = warp_y_;
      pointer_known_ = true;
    }
    warp_pending_ = false;
    return 0;
  }
  // What is left of a pixel waits for the next answer: a slow turn adds up
  // to a quick one of the same distance.
  const double whole = std::trunc(moved_);
  moved_ -= whole;
  return static_cast<int>(whole);
}

bool InputRecord::IsAt(int x, int y) const {
  return pointer_known_ && !warp_pending_ && pointer_x_ == x && pointer_y_ == y;
}

void InputRecord::Recentre(int x, int y) {
  // Even where the record has the pointer at x already, motion on its way
  // may have moved it, and then the warp is reported too. Until that report
  // the motion still counts from the last place an event gave, also where an
  // earlier warp was never reported.
  warp_pending_ = true;
  warp_x_ = x;
  warp_y_ = y;
  jump_unasked_ = true;
  // Until the game first asks, no game is on: the pointer entering the
  // window, or a hand on the mouse while the sounds load, turns no one.
  if (!asked_) moved_ = 0;
}

}  // namespace platform
