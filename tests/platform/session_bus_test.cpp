// The buses' time limits against a bus that takes connections and never
// answers, as a hung dbus-daemon does.
#include "platform/dbus/session_bus.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/speech/screen_reader.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A socket that takes every connection and never says a word.
class SilentBus {
 public:
  SilentBus() : path_(fs::temp_directory_path() / ("earshot-silent-bus-" + std::to_string(getpid()))) {
    fs::remove(path_);
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr = {};
    addr.sun_family = AF_UNIX;
    path_.string().copy(addr.sun_path, sizeof addr.sun_path - 1);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(listen(fd_, 16), 0);
    accepter_ = std::thread([this] {
      for (int c; (c = accept(fd_, nullptr, nullptr)) >= 0;) taken_.push_back(c);
    });
  }
  ~SilentBus() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    accepter_.join();
    for (const int c : taken_) close(c);
    fs::remove(path_);
  }
  std::string Address() const { return "unix:path=" + path_.string(); }

 private:
  fs::path path_;
  int fd_ = -1;
  std::thread accepter_;
  std::vector<int> taken_;
};

double SecondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(SessionBusTest, ASilentBusCostsAGreetingItsDeadlineAndNoMore) {
  SilentBus silent;
  bool greeted = true, reached = false;
  const double took = SecondsOf([&] {
    const Bus bus(silent.Address(), BusClock::now() + 300ms);
    greeted = bus.get() != nullptr;
    reached = bus.Reached();
  });
  EXPECT_FALSE(greeted) << "no answer, no connection";
  EXPECT_TRUE(reached) << "the bus took the connection";
  EXPECT_LT(took, 5) << "the deadline holds the greeting, the authentication included";
  std::printf("[ measured ] a silent bus's greeting given up after %.3f s against a deadline of 0.3 s\n", took);
}

TEST(SessionBusTest, AHungSessionBusIsHiddenAndARefusingOneIsNot) {
  SilentBus silent;
  setenv("DBUS_SESSION_BUS_ADDRESS", silent.Address().c_str(), 1);
  std::string why;
  EXPECT_FALSE(KeepOffAHungSessionBus(&why)) << "a bus that takes the connection and says nothing";
  EXPECT_FALSE(why.empty());
  const std::string hidden = SessionBusAddress();
  EXPECT_NE(hidden, silent.Address()) << "hidden from SDL, which would wait 25 s on it";
  DBusError err;
  dbus_error_init(&err);
  EXPECT_EQ(dbus_connection_open_private(hidden.c_str(), &err), nullptr) << "libdbus refuses the hidden address";
  dbus_error_free(&err);

  const std::string nowhere = "unix:path=" + (fs::temp_directory_path() / "earshot-no-bus-here").string();
  setenv("DBUS_SESSION_BUS_ADDRESS", nowhere.c_str(), 1);
  why.clear();
  EXPECT_TRUE(KeepOffAHungSessionBus(&why)) << "a bus that is not there fails SDL at once by itself";
  EXPECT_EQ(SessionBusAddress(), nowhere);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST(ScreenReaderCheckTest, ASilentSessionBusAnswersNoWithinTheLimitAndIsAskedOnceAWhile) {
  SilentBus silent;
  setenv("DBUS_SESSION_BUS_ADDRESS", silent.Address().c_str(), 1);
  ScreenReaderCheck check;
  bool runs = true;
  const double first = SecondsOf([&] { runs = check.Runs(); });
  const double again = SecondsOf([&] { check.Runs(); });
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  EXPECT_FALSE(runs) << "a bus that doesn't answer has no screen reader";
  const double limit = std::chrono::duration<double>(ScreenReaderCheck::kLimit).count();
  EXPECT_GE(first, 0.8 * limit) << "it did wait for an answer";
  EXPECT_LT(first, limit + 3) << "within its limit, the connection included";
  EXPECT_LT(again, 0.1 * limit) << "the answer is kept: a second focus soon after asks no bus";
  std::printf("[ measured ] the check on a silent bus: %.3f s (limit %.3f s), again at once: %.4f s\n", first, limit,
              again);
}

}  // namespace
}  // namespace platform
