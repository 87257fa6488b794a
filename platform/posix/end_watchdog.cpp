#include "platform/posix/end_watchdog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <thread>

namespace platform {
namespace {

// The request travels through a pipe, which a handler may write to: its one
// byte is the status. Closed on exec, so no program the game starts holds it.
int pipe_fds[2] = {-1, -1};

void Sleep(std::chrono::milliseconds span) {
  timespec left{static_cast<time_t>(span.count() / 1000), static_cast<long>(span.count() % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

void StartEndWatchdog() {
  if (pipe_fds[0] >= 0 || pipe2(pipe_fds, O_CLOEXEC) != 0) return;
  std::thread([] {
    unsigned char status = 0;
    for (;;) {
      const ssize_t n = read(pipe_fds[0], &status, 1);
      if (n == 1) break;
      if (n == 0 || (n < 0 && errno != EINTR)) return;  // no watchdog to be had
    }
    Sleep(kEndBound);
    _exit(status);
  }).detach();
}

void ArmEndWatchdog(int status) {
  if (pipe_fds[1] < 0) return;
  const unsigned char byte = static_cast<unsigned char>(status);
  const int saved = errno;  // a handler leaves errno as it found it
  while (write(pipe_fds[1], &byte, 1) < 0 && errno == EINTR) {
  }
  errno = saved;
}

}  // namespace platform
