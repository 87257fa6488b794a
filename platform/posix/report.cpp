/*
 * Builds the one-line report: "earshot: " first, what and why joined by ": ", and each run of line
 * breaks turned into "; ", with trailing ones dropped. The line is then written to stderr, going
 * on after partial writes and EINTR.
 */
#include "platform/posix/report.h"

#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

bool IsBreak(char c) { return c == '\r' || c == '\n'; }

}  // namespace

std::string ReportLine(std::string_view what, std::string_view why) {
  std::string said(what);
  if (!why.empty()) (said += ": ") += why;
  std::string line = "earshot: ";
  for (std::size_t i = 0; i < said.size(); ++i) {
    if (!IsBreak(said[i])) {
      line += said[i];
      continue;
    }
    // A run of breaks is one separator.
    while (i + 1 < said.size() && IsBreak(said[i + 1])) ++i;
    // A run at the very end adds nothing, so "a\n\n" gives "earshot: a".
    if (i + 1 < said.size()) line += "; ";
  }
  // The cut leaves exactly kLongestReport characters, the last three of them the dots.
  if (line.size() > kLongestReport) line.replace(kLongestReport - 3, std::string::npos, "...");
  return line + '\n';
}

void Report(std::string_view what, std::string_view why) {
  const std::string line = ReportLine(what, why);
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // Any other error, EPIPE among them, drops the rest of the line.
      return;
    }
  }
}

}  // namespace platform
