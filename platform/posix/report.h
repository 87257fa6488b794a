// The one channel through which the platform tells the player what went
// wrong: a line on the terminal that started the game, "earshot: WHAT: WHY".
// The libraries behind the platform return what went wrong; only the
// platform decides to say it, and says it here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// A fault is one line whatever its reason holds: line breaks become "; ",
// none trails, and a line past kLongestReport characters is cut short, since
// a reason may echo a value of any length from outside (an address, a path).
inline constexpr std::size_t kLongestReport = 240;
std::string ReportLine(std::string_view what, std::string_view why);

// Writes ReportLine to stderr in one write, so two threads' lines never mix.
// A terminal that is gone, or a pipe that nobody reads any more, loses the
// line and nothing else.
void Report(std::string_view what, std::string_view why = {});

}  // namespace platform
