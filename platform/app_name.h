// The name the desktop shows for the game: its window's title and class, and
// its stream in the sound settings.
#pragma once

namespace platform {

inline constexpr char kAppName[] = "Earshot";

}  // namespace platform
