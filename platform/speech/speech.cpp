#include "platform/speech/speech.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include <libspeechd.h>

#include "platform/app_name.h"
#include "platform/posix/report.h"
#include "platform/speech/screen_reader.h"

namespace platform {

// Held by the service and by its threads, so that they may outlive the
// service while they wait on the server or the buses.
struct Speech::Shared {
  using Clock = std::chrono::steady_clock;
  std::mutex mutex;                    // held only to hand a request over, never over I/O
  std::condition_variable wake;        // the speech thread's
  std::condition_variable wake_check;  // the screen reader check's
  std::string words;                   // the latest request not yet taken up
  bool has_words = false;
  Clock::time_point words_at;  // when the game asked for the latest words
  bool focused = false;        // the window took the focus since the check last looked
  Clock::time_point focused_at;
  bool name_due = false;  // a screen reader runs: the name for the focus at name_at
  Clock::time_point name_at;
  std::string reader_words;  // for a screen reader's user only, not yet checked
  bool has_reader_words = false;
  Clock::time_point reader_words_at;
  bool ending = false;
};

namespace {

using Clock = Speech::Shared::Clock;

// Words asked for longer ago than this answer a moment gone by: they are
// dropped, not spoken late.
constexpr auto kStale = std::chrono::seconds(2);

bool Fresh(Clock::time_point asked) { return Clock::now() - asked <= kStale; }

// The game's connection to the speech server, opened at the first request:
// a player who never asks for words starts no server.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (connection_ != nullptr) spd_close(connection_);
  }

  // The words asked for at asked, unless they have gone stale by the time
  // the server takes them: a server that stalls answers no key late.
  void Speak(const std::string& words, Clock::time_point asked) {
    // A server that went away, killed or restarted, fails the old
    // connection's first write: the words go once more, on a new one.
    for (int tries = 0; tries < 2 && Open(); ++tries) {
      // Only this connection's messages: the screen reader's speech is not
      // ours to cut.
      const bool cancelled = spd_cancel(connection_) == 0;
      if (cancelled && !Fresh(asked)) return;
      if (cancelled && spd_say(connection_, SPD_MESSAGE, words.c_str()) >= 0) return;
      spd_close(connection_);
      connection_ = nullptr;
    }
  }

 private:
  bool Open() {
    if (connection_ != nullptr) return true;
    char* why = nullptr;
    // The address is the desktop's own, or SPEECHD_ADDRESS where it is set;
    // the server is started where the desktop has none running.
    connection_ = spd_open2("earshot", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &why);
    if (connection_ == nullptr && !told_) {
      Report("no speech", why != nullptr ? why : "speech-dispatcher can't be reached");
      told_ = true;
    }
    std::free(why);
    return connection_ != nullptr;
  }

  SPDConnection* connection_ = nullptr;
  bool told_ = false;  // the missing server has been reported
};

// The name the first time it is said; from then on the name alone.
std::string NameWords(bool first) { return first ? std::string(kAppName) + ", press H for help" : kAppName; }

void Serve(const std::shared_ptr<Speech::Shared>& shared) {
  Connection speech;
  bool named = false;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->ending || shared->has_words || shared->name_due; });
    if (shared->ending) return;
    std::string words;
    words.swap(shared->words);
    const bool has_words = shared->has_words;
    const Clock::time_point words_at = shared->words_at, name_at = shared->name_at;
    // Words asked for since the focus came are the player's own, and the
    // name gives way to them.
    const bool name = shared->name_due && words_at < name_at;
    shared->has_words = shared->name_due = false;
    lock.unlock();
    if (name) {
      speech.Speak(NameWords(!named), name_at);
      named = true;
    }
    if (has_words) speech.Speak(words, words_at);
    lock.lock();
  }
}

// Asks the buses whether a screen reader runs on a thread of its own, so no
// word request waits while a bus is slow to answer: for the name on focus,
// and for words meant for a screen reader's user only.
void CheckForReader(const std::shared_ptr<Speech::Shared>& shared) {
  ScreenReaderCheck reader;
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake_check.wait(lock, [&] { return shared->ending || shared->focused || shared->has_reader_words; });
    if (shared->ending) return;
    const bool focused = shared->focused, has_reader_words = shared->has_reader_words;
    const Clock::time_point at = shared->focused_at, reader_words_at = shared->reader_words_at;
    std::string reader_words;
    reader_words.swap(shared->reader_words);
    shared->focused = shared->has_reader_words = false;
    lock.unlock();
    const bool runs = reader.Runs();
    lock.lock();
    if (!runs) continue;
    if (focused) {
      shared->name_due = true;
      shared->name_at = at;
    }
    // Words the player asked for since are theirs, and come first.
    if (has_reader_words && !(shared->words_at > reader_words_at)) {
      shared->words.swap(reader_words);
      shared->has_words = true;
      shared->words_at = reader_words_at;
    }
    shared->wake.notify_one();
  }
}

}  // namespace

Speech::Speech() : shared_(std::make_shared<Shared>()) {
  std::thread([shared = shared_] { Serve(shared); }).detach();
  std::thread([shared = shared_] { CheckForReader(shared); }).detach();
}

Speech::~Speech() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ending = true;
  }
  shared_->wake.notify_one();
  shared_->wake_check.notify_one();
}

void Speech::Say(std::string words) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->words.swap(words);
    shared_->has_words = true;
    shared_->words_at = Clock::now();
  }
  // The words passed over, if any, are freed here, outside the lock.
  shared_->wake.notify_one();
}

void Speech::SayToReader(std::string words) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->reader_words.swap(words);
    shared_->has_reader_words = true;
    shared_->reader_words_at = Clock::now();
  }
  shared_->wake_check.notify_one();
}

void Speech::NameOnFocus() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->focused = true;
    shared_->focused_at = Clock::now();
  }
  shared_->wake_check.notify_one();
}

}  // namespace platform
