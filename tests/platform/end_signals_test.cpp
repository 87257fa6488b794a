#include "platform/posix/end_signals.h"

#include "platform/posix/end_watchdog.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>

namespace platform {
namespace {

// The signal state is the process's own, so each case runs in a child.
class EndSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(EndSignalsTest, AFirstSignalIsNotedForTheGameThread) {
  EXPECT_EXIT(
      {
        InstallEndSignals();
        raise(SIGINT);
        _exit(PendingEndSignal() == SIGINT ? 7 : 0);
      },
      ::testing::ExitedWithCode(7), "")
      << "the handler notes Ctrl+C and leaves ending the process to the game thread";
}

TEST_F(EndSignalsTest, ASecondSignalEndsTheProcessOnTheSpot) {
  EXPECT_EXIT(
      {
        InstallEndSignals();
        raise(SIGTERM);
        raise(SIGTERM);
        _exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGTERM), "")
      << "a user who asks twice is not kept waiting";
}

TEST_F(EndSignalsTest, ASignalWhileEndingEndsTheProcessOnTheSpot) {
  EXPECT_EXIT(
      {
        InstallEndSignals();
        MarkEnding(0);
        raise(SIGINT);
        _exit(0);
      },
      ::testing::ExitedWithCode(128 + SIGINT), "")
      << "a shut-down that hangs can still be interrupted";
}

// An end that the game thread never finishes (a sound server or a bus that
// holds it): the watchdog ends the process with the status asked for.
struct HeldEnd {
  const char* name;
  int signal;  // 0: the game thread's own end, as on Escape
  int status;
};

void PrintTo(const HeldEnd& h, std::ostream* os) { *os << h.name; }

class HeldEndTest : public EndSignalsTest, public ::testing::WithParamInterface<HeldEnd> {};

TEST_P(HeldEndTest, TheWatchdogEndsTheProcessWithItsStatus) {
  const HeldEnd& h = GetParam();
  const auto from = std::chrono::steady_clock::now();
  EXPECT_EXIT(
      {
        InstallEndSignals();
        if (h.signal != 0) {
          raise(h.signal);
        } else {
          MarkEnding(h.status);
        }
        sleep(30);  // held
        _exit(99);
      },
      ::testing::ExitedWithCode(h.status), "")
      << "the end is not left to a game thread that is held";
  // The child's own start-up included; a stalled machine is given room.
  EXPECT_LT(std::chrono::steady_clock::now() - from, kEndBound + std::chrono::seconds(4))
      << "ended by the watchdog, not by the 30 s";
}

INSTANTIATE_TEST_SUITE_P(Ends, HeldEndTest,
                         ::testing::Values(HeldEnd{"Escape", 0, 0}, HeldEnd{"SIGTERM", SIGTERM, 128 + SIGTERM},
                                           HeldEnd{"SIGINT", SIGINT, 128 + SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
