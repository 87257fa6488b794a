// The thread that owns the output devices: its jobs run one at a time, in
// the order they fall due, and an end never waits on it for longer than its
// bound, however long a job holds it.
#include "platform/audio/output_owner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::test {
namespace {

using Clock = OutputOwner::Clock;
using namespace std::chrono_literals;

TEST(OutputOwnerTest, JobsRunOneAtATimeInTheOrderTheyFallDue) {
  std::mutex mutex;
  std::vector<int> ran;
  std::atomic<int> inside{0}, most{0};
  {
    OutputOwner owner;
    const auto note = [&](int n) {
      return [&, n] {
        most = std::max(most.load(), ++inside);
        std::this_thread::sleep_for(1ms);
        {
          std::lock_guard<std::mutex> lock(mutex);
          ran.push_back(n);
        }
        --inside;
      };
    };
    owner.Post(note(3), 60ms);
    owner.Post(note(1));
    owner.Post(note(2));
    owner.Post(note(4), 60ms);  // due with 3, and after it
    ASSERT_TRUE(owner.Drain(5s)) << "the jobs due now ran";
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(owner.Drain(5s));
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4})) << "by the time they fall due, and in the order they came";
  EXPECT_EQ(most, 1) << "one at a time";
}

TEST(OutputOwnerTest, AJobThatHangsHoldsADrainNoLongerThanItsBound) {
  std::atomic<bool> hold{true};
  OutputOwner owner;
  owner.Post([&] {
    while (hold) std::this_thread::sleep_for(1ms);
  });
  std::this_thread::sleep_for(20ms);  // the job is under way
  const auto from = Clock::now();
  EXPECT_FALSE(owner.Drain(100ms)) << "the job still runs";
  const auto waited = Clock::now() - from;
  EXPECT_GE(waited, 100ms) << "the bound is waited out for a job that may yet finish";
  EXPECT_LT(waited, 2s) << "and no longer (bounds a stalled machine)";
  const auto again = Clock::now();
  EXPECT_FALSE(owner.Drain(100ms)) << "the job has held the owner past the bound";
  EXPECT_LT(Clock::now() - again, 50ms) << "so a second end doesn't wait for it at all";
  hold = false;
  EXPECT_TRUE(owner.Drain(5s)) << "once it returns, the owner drains";
}

}  // namespace
}  // namespace platform::test
