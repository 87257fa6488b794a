// Ctrl+C and kill end the game at once, as a terminal user expects. The
// handlers only note the signal and arm the end's watchdog; the game thread
// ends the process at its next event-processing point, so the display and the
// sound are shut down in order, and the watchdog ends it where the game
// thread can't get there in time.
#pragma once

namespace platform {

// SIGINT and SIGTERM, and the end's watchdog. Installed once, before the
// display service starts.
void InstallEndSignals();

// The signal that asked to end the process, or 0.
int PendingEndSignal();

// From here on the process is ending with status: a further signal ends it
// on the spot, and the watchdog within kEndBound, so a shut-down that hangs
// never keeps the player.
void MarkEnding(int status);

}  // namespace platform
