#include "platform/audio/output_owner.h"

#include <memory>
#include <utility>

namespace platform {

OutputOwner::OutputOwner() : thread_([this] { Run(); }) {}

OutputOwner::~OutputOwner() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void OutputOwner::Post(Job job, Clock::duration after) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.emplace(Clock::now() + after, std::move(job));
  }
  wake_.notify_one();
}

bool OutputOwner::Drain(Clock::duration bound) {
  // A job that has held the owner this long is held by a server: waiting
  // for it only keeps the caller.
  const Clock::rep since = busy_since_.load(std::memory_order_acquire);
  if (since != 0 && Clock::now().time_since_epoch().count() - since > bound.count()) return false;
  // Shared with the marker job, which may run long after a wait that gave up.
  struct Mark {
    std::mutex mutex;
    std::condition_variable done;
    bool reached = false;
  };
  auto mark = std::make_shared<Mark>();
  Post([mark] {
    {
      std::lock_guard<std::mutex> lock(mark->mutex);
      mark->reached = true;
    }
    mark->done.notify_all();
  });
  std::unique_lock<std::mutex> lock(mark->mutex);
  return mark->done.wait_for(lock, bound, [&] { return mark->reached; });
}

void OutputOwner::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const auto next = jobs_.begin();
    if (next == jobs_.end() || next->first > Clock::now()) {
      if (stop_) break;
      if (next == jobs_.end()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, next->first);
      }
      continue;
    }
    Job job = std::move(next->second);
    jobs_.erase(next);
    lock.unlock();
    busy_since_.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    job();
    job = nullptr;  // what it holds goes here too, outside the lock
    busy_since_.store(0, std::memory_order_release);
    lock.lock();
  }
  // The later jobs go on the owner's thread, as everything they hold.
  auto dropped = std::move(jobs_);
  lock.unlock();
}

}  // namespace platform
