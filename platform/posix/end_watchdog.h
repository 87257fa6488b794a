// The last word on ending: once an end is asked for (Escape, the end of the
// pause after a game, Ctrl+C, kill), the process is gone within kEndBound,
// whatever holds the game thread (a sound server that doesn't answer, a hung
// bus, an X server that stopped). The game thread normally ends it well before.
#pragma once

#include <chrono>

namespace platform {

inline constexpr std::chrono::milliseconds kEndBound{800};

// Starts the watchdog's thread, which sleeps until an end is asked for.
// Once, early: a signal handler can't start a thread.
void StartEndWatchdog();

// The process ends with status within kEndBound from now, unless it ended
// before. The first call counts; safe in a signal handler.
void ArmEndWatchdog(int status);

}  // namespace platform
