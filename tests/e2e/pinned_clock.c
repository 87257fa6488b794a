// Preloaded into the game by the scenes: pins the game's first clock reading,
// which seeds its random source, so that a scene plays in a world it chose.
//
// The game's millisecond counter is the only reader of CLOCK_MONOTONIC in the
// program's own code: it reads once as it starts and once more for the first
// reading the game asks of it, which seeds the random source; its reading is
// its start plus the time since. Those two readings, from the program itself,
// are both answered with EARSHOT_PINNED_MS, so the seed is exactly that
// whatever time SDL's start took between them; every later one with that
// value plus the real time since the second. So the game's clock stands still
// only before the game first looks at it, and runs true from then on.
//
// Every library's reading (SDL's, the tick timer's through libstdc++, the
// sound servers' clients') is passed through untouched: their deadlines go
// to the kernel, which keeps the true clock.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>

typedef int (*ClockGettime)(clockid_t, struct timespec*);

static ClockGettime real_clock_gettime;
static uintptr_t program_from, program_to;  // the program's own loaded segments
static int64_t pinned_ns = -1;              // none asked for: a plain pass-through
static pthread_once_t once = PTHREAD_ONCE_INIT;

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static int program_readings;
static int64_t true_at_pin_ns;

static int FindProgram(struct dl_phdr_info* info, size_t size, void* data) {
  (void)size;
  (void)data;
  // The first object listed is the program itself.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)* ph = &info->dlpi_phdr[i];
    if (ph->p_type != PT_LOAD) continue;
    const uintptr_t from = info->dlpi_addr + ph->p_vaddr;
    const uintptr_t to = from + ph->p_memsz;
    if (program_from == 0 || from < program_from) program_from = from;
    if (to > program_to) program_to = to;
  }
  return 1;
}

static void Start(void) {
  real_clock_gettime = (ClockGettime)dlsym(RTLD_NEXT, "clock_gettime");
  dl_iterate_phdr(FindProgram, NULL);
  const char* pinned = getenv("EARSHOT_PINNED_MS");
  if (pinned != NULL && *pinned != '\0') pinned_ns = strtoll(pinned, NULL, 10) * 1000000;
}

static int64_t Nanos(const struct timespec* ts) { return (int64_t)ts->tv_sec * 1000000000 + ts->tv_nsec; }

int clock_gettime(clockid_t id, struct timespec* ts) {
  const uintptr_t caller = (uintptr_t)__builtin_return_address(0);
  pthread_once(&once, Start);
  const int result = real_clock_gettime(id, ts);
  if (result != 0 || id != CLOCK_MONOTONIC || pinned_ns < 0 || caller < program_from || caller >= program_to) {
    return result;
  }
  pthread_mutex_lock(&lock);
  if (++program_readings == 2) true_at_pin_ns = Nanos(ts);
  const int64_t reading = pinned_ns + (program_readings <= 2 ? 0 : Nanos(ts) - true_at_pin_ns);
  pthread_mutex_unlock(&lock);
  ts->tv_sec = reading / 1000000000;
  ts->tv_nsec = reading % 1000000000;
  return result;
}
