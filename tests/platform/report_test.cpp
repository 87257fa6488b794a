/*
 * Checks ReportLine, which turns a what and a why into one line: the program's prefix, the what,
 * then a colon and the why unless the why is empty, and one final line break. Line breaks inside
 * either part become "; ", while \r, blank lines and trailing breaks are dropped. An over-long
 * line is cut short and marks the cut.
 */
#include "platform/posix/report.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(ReportLineTest, OneLinePerFault) {
  struct Case {
    const char* what;
    const char* why;
    const char* line;
  };
  const Case cases[] = {
      {"no display", "DISPLAY is not set", "earshot: no display: DISPLAY is not set\n"},
      {"cannot enter /opt/earshot: Permission denied", "", "earshot: cannot enter /opt/earshot: Permission denied\n"},
      {"no speech", "Failed to connect.\n\n", "earshot: no speech: Failed to connect.\n"},
      {"no speech", "first\r\nsecond\n\nthird\n", "earshot: no speech: first; second; third\n"},
      {"a\nb", "", "earshot: a; b\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportLine(c.what, c.why), c.line) << "what \"" << c.what << "\", why \"" << c.why << "\"";
  }
}

// A 20000-character why is cut so that the line is kLongestReport characters before its break and
// ends in "...", with the start of the text kept.
TEST(ReportLineTest, CutsALongValueShort) {
  const std::string address(20000, 'x');
  const std::string line = ReportLine("no speech", "cannot connect to " + address);
  EXPECT_EQ(line.size(), kLongestReport + 1) << "the line, and its one line break";
  EXPECT_EQ(line.substr(0, 38), "earshot: no speech: cannot connect to ");
  EXPECT_EQ(line.substr(line.size() - 4), "...\n") << "a cut line says that it was cut";
}

}  // namespace
}  // namespace platform
