// Whether a screen reader runs, as the accessibility bus (AT-SPI) tells it.
// Asks the session bus and the accessibility bus and waits for their answers,
// so it belongs on a thread that may wait.
#pragma once

namespace platform {

// True where the desktop says a screen reader is on (org.a11y.Status's
// ScreenReaderEnabled, which GNOME and MATE set), or where Orca is on the
// accessibility bus (started by hand, it reads the property but doesn't set
// it). False where there is no session bus or no accessibility bus.
bool ScreenReaderRuns();

}  // namespace platform
