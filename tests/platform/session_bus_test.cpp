// The buses' time limits against a bus that takes connections and never
// answers, as a hung dbus-daemon does.
#include "platform/dbus/session_bus.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/speech/screen_reader.h"
#include "silent_socket.h"

namespace platform {
namespace {

// The two ways a bus can hang: it takes the connection and says nothing, or
// its queue of connections is full and connecting itself waits.
const std::pair<test_support::SilentSocket::Queue, const char*> kSilentBuses[] = {
    {test_support::SilentSocket::Queue::kTaken, "a bus that takes the connection and says nothing"},
    {test_support::SilentSocket::Queue::kFull, "a bus whose queue of connections is full"},
};

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Measures wall time with the monotonic clock, so a change of the system time during a test can't
// skew the bounds.
double SecondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The socket takes the connection, as Reached shows, and never answers, so the greeting must be
// given up at the 300 ms deadline. The 5 s bound leaves room for a slow machine.
TEST(SessionBusTest, ASilentBusCostsAGreetingItsDeadlineAndNoMore) {
  test_support::SilentSocket silent;
  bool greeted = true, reached = false;
  const double took = SecondsOf([&] {
    const Bus bus(silent.BusAddress(), BusClock::now() + 300ms);
    greeted = bus.get() != nullptr;
    reached = bus.Reached();
  });
  EXPECT_FALSE(greeted) << "no answer, no connection";
  EXPECT_TRUE(reached) << "the bus took the connection";
  EXPECT_LT(took, 5) << "the deadline holds the greeting, the authentication included";
  std::printf("[ measured ] a silent bus's greeting given up after %.3f s against a deadline of 0.3 s\n", took);
}

TEST(SessionBusTest, AHungSessionBusIsHiddenAndARefusingOneIsNot) {
  // For each way of hanging, KeepOffAHungSessionBus must answer false with a reason. It must also
  // replace the address given by SessionBusAddress with one that libdbus refuses at once.
  for (const auto& [queue, what] : kSilentBuses) {
    test_support::SilentSocket silent(queue);
    setenv("DBUS_SESSION_BUS_ADDRESS", silent.BusAddress().c_str(), 1);
    std::string why;
    bool kept = true;
    const double took = SecondsOf([&] { kept = KeepOffAHungSessionBus(&why); });
    EXPECT_FALSE(kept) << what;
    EXPECT_FALSE(why.empty()) << what;
    EXPECT_LT(took, 5) << what << ": a second's wait, not libdbus's unbounded one";
    const std::string hidden = SessionBusAddress();
    EXPECT_NE(hidden, silent.BusAddress()) << what << ": hidden from SDL, which would wait on it for good";
    DBusError err;
    dbus_error_init(&err);
    EXPECT_EQ(dbus_connection_open_private(hidden.c_str(), &err), nullptr) << "libdbus refuses the hidden address";
    dbus_error_free(&err);
    std::printf("[ measured ] %s: hidden after %.3f s\n", what, took);
  }

  // A path with no socket behind it: connecting fails at once, so the address is left as it is.
  const std::string nowhere = "unix:path=" + (fs::temp_directory_path() / "earshot-no-bus-here").string();
  setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
  std::string why;
  EXPECT_TRUE(KeepOffAHungSessionBus(&why)) << "a bus that is not there fails SDL at once by itself";
  EXPECT_EQ(SessionBusAddress(), nowhere);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// Runs must wait most of kLimit on the silent bus, answer no and keep that answer, so that a
// second call soon after asks no bus.
TEST(ScreenReaderCheckTest, ASilentSessionBusAnswersNoWithinTheLimitAndIsAskedOnceAWhile) {
  for (const auto& [queue, what] : kSilentBuses) {
    test_support::SilentSocket silent(queue);
    setenv("DBUS_SESSION_BUS_ADDRESS", silent.BusAddress().c_str(), 1);
    ScreenReaderCheck check;
    bool runs = true;
    const double first = SecondsOf([&] { runs = check.Runs(); });
    const double again = SecondsOf([&] { check.Runs(); });
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(runs) << what << ": a bus that doesn't answer has no screen reader";
    // With a limit of L seconds, the first check must take between 0.8 L and L + 3 seconds, and
    // the repeated one under 0.1 L.
    const double limit = std::chrono::duration<double>(ScreenReaderCheck::kLimit).count();
    EXPECT_GE(first, 0.8 * limit) << what << ": it did wait for an answer";
    EXPECT_LT(first, limit + 3) << what << ": within its limit, the connection included";
    EXPECT_LT(again, 0.1 * limit) << what << ": the answer is kept, and a second focus soon after asks no bus";
    std::printf("[ measured ] the check on %s: %.3f s (limit %.3f s), again at once: %.4f s\n", what, first, limit,
                again);
  }
}

}  // namespace
}  // namespace platform
