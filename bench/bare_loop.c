// The anchor for the game's ticks: no SDL, no game, only a thread that sleeps
// to absolute 20 ms deadlines with clock_nanosleep, consuming every deadline
// that has passed as the game's timer does. Writes its wake-ups in the timing
// log's format, so the report reads both alike.
//   bare_loop TICKS [OUT]
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define PERIOD_NS 20000000LL

static long long Now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    fprintf(stderr, "usage: bare_loop TICKS [OUT]\n");
    return 2;
  }
  const long ticks = atol(argv[1]);
  long long* wakes = malloc(sizeof *wakes * (size_t)(ticks > 0 ? ticks : 1));
  if (!wakes) return 1;
  const long long start = Now();
  long long due = start;
  long n = 0;
  wakes[n++] = start;  // the first pass follows the start without a wait
  while (n < ticks) {
    due += PERIOD_NS;
    const struct timespec ts = {(time_t)(due / 1000000000LL), (long)(due % 1000000000LL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, NULL) != 0) {
    }
    const long long woke = Now();
    wakes[n++] = woke;
    due = start + (woke - start) / PERIOD_NS * PERIOD_NS;
  }
  FILE* out = argc == 3 ? fopen(argv[2], "w") : stdout;
  if (!out) return 1;
  fprintf(out, "timer %lld\n", start);
  for (long i = 0; i < n; ++i) fprintf(out, "pass %lld\n", wakes[i]);
  fprintf(out, "status 0\n");
  return fclose(out) == 0 ? 0 : 1;
}
