#include "platform/posix/broken_pipe.h"

#include <csignal>

namespace platform {
namespace {

void OnBrokenPipe(int) {}

}  // namespace

void SurviveBrokenPipes() {
  struct sigaction act = {};
  act.sa_handler = OnBrokenPipe;
  sigemptyset(&act.sa_mask);
  // The failed write returns EPIPE either way; a wait that the signal
  // interrupts goes on.
  act.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &act, nullptr);
}

}  // namespace platform
