// Whether a screen reader runs, as the accessibility bus (AT-SPI) tells it.
// Asks the session bus and the accessibility bus and waits for their answers,
// within a time limit, so it belongs on a thread that may wait and that no
// word request waits for.
#pragma once

#include <chrono>

#include "platform/dbus/bounded_answer.h"

namespace platform {

class ScreenReaderCheck {
 public:
  using Clock = std::chrono::steady_clock;
  // How long one check waits on the buses, the connections included; a
  // tenth more where connecting itself hangs.
  static constexpr auto kLimit = std::chrono::milliseconds(1500);
  // How long an answer stands: switching back and forth asks once.
  static constexpr auto kKept = std::chrono::seconds(5);

  // True where the desktop says a screen reader is on (org.a11y.Status's
  // ScreenReaderEnabled, which GNOME and MATE set), or where Orca is on the
  // accessibility bus (started by hand, it reads the property but doesn't
  // set it). False where there is no session bus or no accessibility bus, or
  // where they don't answer within kLimit.
  bool Runs();

 private:
  BoundedAnswer<bool> question_;
  bool answer_ = false;
  Clock::time_point asked_;
  bool asked_once_ = false;
};

}  // namespace platform
