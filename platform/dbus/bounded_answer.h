// An answer asked for on a thread of its own and waited for until a
// deadline, for the one wait on a bus that libdbus can't bound: connecting,
// which waits for good where the bus's queue of connections is full, as on a
// bus hung for long. An answer that doesn't come by then leaves its thread to
// finish alone, and the next wait waits on that same question rather than
// leave a second thread behind the first.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace platform {

template <typename T>
class BoundedAnswer {
 public:
  // ask's answer where it comes by deadline. ask is not called where an
  // earlier question is still out: that one's answer counts.
  std::optional<T> Get(std::function<T()> ask, std::chrono::steady_clock::time_point deadline) {
    if (!out_) {
      out_ = std::make_shared<Question>();
      std::thread([question = out_, ask = std::move(ask)] {
        T answer = ask();
        std::lock_guard lock(question->mutex);
        question->answer = std::move(answer);
        question->answered.notify_one();
      }).detach();
    }
    std::optional<T> answer;
    {
      std::unique_lock lock(out_->mutex);
      if (out_->answered.wait_until(lock, deadline, [&] { return out_->answer.has_value(); })) answer = out_->answer;
    }
    if (answer) out_.reset();
    return answer;
  }

 private:
  struct Question {
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<T> answer;
  };
  std::shared_ptr<Question> out_;  // held by its thread too, which may outlive this
};

}  // namespace platform
