// Reads the monotonic clock as the game does, for the pinned clock's test:
// three readings of the program's own, 30 ms apart, each in ms between two
// of the true clock read straight from the kernel, in ns; then the kernel's
// between two readings of a library's (libstdc++'s steady clock).
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

long long Nanos(const timespec& ts) { return ts.tv_sec * 1000000000LL + ts.tv_nsec; }

long long OwnMillisecs() {
  timespec ts = {};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Nanos(ts) / 1000000;
}

long long LibraryNanos() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

long long KernelNanos() {
  timespec ts = {};
  syscall(SYS_clock_gettime, CLOCK_MONOTONIC, &ts);
  return Nanos(ts);
}

}  // namespace

int main() {
  for (int i = 0; i < 3; ++i) {
    if (i > 0) usleep(30000);
    const long long before = KernelNanos();
    const long long own = OwnMillisecs();
    std::printf("%lld %lld %lld\n", before, own, KernelNanos());
  }
  const long long before = LibraryNanos();
  const long long kernel = KernelNanos();
  const long long after = LibraryNanos();
  std::printf("%lld %lld %lld\n", before, kernel, after);
}
