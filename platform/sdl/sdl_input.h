// The input record that the game's queries read: held keys and buttons, press
// counts and the mouse's horizontal position. It is fed SDL events and asks
// SDL nothing, so it can be driven with made-up events.
#pragma once

#include <array>

#include <SDL.h>

namespace platform {

class InputRecord {
 public:
  void Handle(const SDL_Event& ev);

  int KeyDown(int key) const;  // exactly 0 or 1
  int KeyHits(int key);        // presses since last asked; the question resets the count
  int ShiftHits(int key);      // presses made while a Shift was held; its own count
  int HasFocus() const;        // 0 while another program has the keyboard
  int MouseHits(int button);
  // Whole pixels the player moved the pointer right since the previous
  // answer; the fraction left over is carried to the next.
  int MouseXSpeed();
  // The pointing device moved dx pixels right, as the window system scaled
  // the motion, fractions and all, with no warp in it. The pointer's next
  // motion event is the same move seen in its place, which then only tells
  // where the pointer is; a motion event with no report before it (another
  // program's warp, a move the window system reports in one way only) counts
  // by the pointer's place.
  void DeviceMotion(double dx);
  // The pointer was warped to (x, y), or found there already. The jump is no movement of the player's, and
  // neither is the motion event that reports it; motion reported before that
  // report was made before the warp, which undid it on the screen, and is
  // still the player's. The first call to MouseXSpeed after a warp is the one
  // that takes up the jump: it answers 0 and leaves the player's motion for
  // the next, so no pixel is lost between a tick's turn and its re-centring.
  // The window system has reported the warp by then (SDL's X11 warp waits for
  // the server), so from that call on an event at x is the hand's own.
  void Recentre(int x, int y);
  // The events place the pointer at (x, y) and no warp is on its way: a warp
  // there would move nothing, and costs two round trips to the X server.
  bool IsAt(int x, int y) const;

 private:
  struct Control {
    bool held = false;
    int hits = 0;
  };
  void Press(Control* c, bool repeat);
  void ClearControls();

  // Indexed by the game's key codes (13 Enter, 16 Shift, 27 Escape, 32 Space,
  // 37 to 40 the arrows, 65 to 90 the letters, 187 Equals, 189 Minus) and
  // button numbers (1 left, 2 right, 3 middle); 0 is never used.
  std::array<Control, 256> keys_{};
  std::array<Control, 256> shifted_{};  // the same keys pressed with a Shift held
  std::array<Control, 4> buttons_{};
  int pointer_x_ = 0;  // where the latest motion event placed the pointer
  int pointer_y_ = 0;
  bool pointer_known_ = false;    // the pointer is in the window, where the events say
  bool away_ = false;             // another program has the keyboard
  double moved_ = 0;              // the player's motion not yet answered
  bool device_reported_ = false;  // the device reported a move since the latest motion event
  bool asked_ = false;            // MouseXSpeed has been called
  bool jump_unasked_ = false;     // no MouseXSpeed since the latest warp
  bool warp_pending_ = false;     // a motion event at warp_x_ may still be the warp's report
  int warp_x_ = 0;                // where the latest warp put the pointer
  int warp_y_ = 0;
  bool was_left_ = false;  // the window has lost the focus at least once
};

}  // namespace platform
