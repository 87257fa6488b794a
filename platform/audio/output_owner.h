// The one thread that opens, watches and closes the output devices. Opening
// one against a sound server that is gone, stopped or half started can block
// for as long as the server likes, and so can closing one, so no other thread
// ever does either: the game thread hands its requests over and reads the
// answers from atomics. The jobs run one at a time, in the order they fall
// due; the queue's lock is never held while a job runs, so handing a job over
// never waits on a device.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace platform {

class OutputOwner {
 public:
  using Clock = std::chrono::steady_clock;
  using Job = std::function<void()>;

  OutputOwner();
  // Runs the jobs that are due, drops the later ones and ends the thread: it
  // waits for a job that hangs, so only a test lets an owner go.
  ~OutputOwner();
  OutputOwner(const OutputOwner&) = delete;
  OutputOwner& operator=(const OutputOwner&) = delete;

  // From any thread, job included.
  void Post(Job job, Clock::duration after = Clock::duration::zero());
  // Whether every job due by now has run within bound: false where one still
  // runs then, as on a sound server that doesn't answer; false at once where
  // the job under way has already run longer than bound.
  bool Drain(Clock::duration bound);

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::multimap<Clock::time_point, Job> jobs_;  // equal times keep the order they came in
  bool stop_ = false;
  // When the job under way began, in the clock's ticks; 0 between jobs.
  std::atomic<Clock::rep> busy_since_{0};
  std::thread thread_;
};

}  // namespace platform
