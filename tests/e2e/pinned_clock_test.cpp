// The preloaded clock that lets a scene choose its world.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "process.h"

namespace e2e {
namespace {

struct Readings {
  long long own[3] = {};                        // ms
  long long own_from[3] = {}, own_to[3] = {};   // the kernel's before and after each, ns
  long long before = 0, kernel = 0, after = 0;  // a library's, the kernel's, a library's
};

Readings ReadClock(const std::map<std::string, std::string>& env) {
  // Its own file: the scenes that time nothing run side by side.
  const std::string out = testing::TempDir() + "clock_reader-" + std::to_string(getpid()) + ".out";
  EXPECT_EQ(process::Reap(process::Spawn({CLOCK_READER_BIN}, env, {{1, out}}, false), std::chrono::seconds(10)), 0);
  Readings r;
  FILE* f = std::fopen(out.c_str(), "r");
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return r;
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(std::fscanf(f, "%lld %lld %lld", &r.own_from[i], &r.own[i], &r.own_to[i]), 3);
  }
  EXPECT_EQ(std::fscanf(f, "%lld %lld %lld", &r.before, &r.kernel, &r.after), 3);
  std::fclose(f);
  std::remove(out.c_str());
  return r;
}

TEST(PinnedClock, TheProgramsSecondReadingIsThePinnedOneAndTimeRunsTrueAfterIt) {
  for (const long long pinned : {0LL, 115690LL, (1LL << 30) - 1}) {
    SCOPED_TRACE("pinned at " + std::to_string(pinned));
    const Readings r = ReadClock({{"LD_PRELOAD", PINNED_CLOCK_LIB}, {"EARSHOT_PINNED_MS", std::to_string(pinned)}});
    EXPECT_EQ(r.own[0], pinned) << "the game's clock starts at the pinned reading";
    EXPECT_EQ(r.own[1], pinned) << "and its first reading, which seeds the world, is the pinned one, however long "
                                   "the program took to get there";
    // From there the clock runs true: by what the kernel's clock ran between
    // the two readings, give or take the millisecond each is cut to.
    EXPECT_GE(r.own[2] - r.own[1], (r.own_from[2] - r.own_to[1]) / 1000000 - 1) << "the clock runs on";
    EXPECT_LE(r.own[2] - r.own[1], (r.own_to[2] - r.own_from[1]) / 1000000 + 1) << "from the seeding reading";
    EXPECT_LE(r.before, r.kernel) << "a library's readings are the true clock's";
    EXPECT_LE(r.kernel, r.after) << "a library's readings are the true clock's";
  }
}

TEST(PinnedClock, WithoutAWorldEveryReadingIsTheTrueClock) {
  const Readings r = ReadClock({{"LD_PRELOAD", PINNED_CLOCK_LIB}, {"EARSHOT_PINNED_MS", ""}});
  for (int i = 0; i < 3; ++i) {
    EXPECT_LE(r.own_from[i] / 1000000, r.own[i]) << "the program's readings are the true clock's";
    EXPECT_LE(r.own[i], r.own_to[i] / 1000000);
  }
  EXPECT_LE(r.before, r.kernel);
}

}  // namespace
}  // namespace e2e
