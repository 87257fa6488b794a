#include "platform/speech/speech.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include <libspeechd.h>

#include "platform/app_name.h"
#include "platform/speech/screen_reader.h"

namespace platform {

// Held by the service and by its thread, so that the thread may outlive the
// service while it waits on the server.
struct Speech::Shared {
  std::mutex mutex;  // held only to hand a request over, never over I/O
  std::condition_variable wake;
  std::string words;  // the latest request not yet taken up
  bool has_words = false;
  bool reader_only = false;  // the words are for a screen reader's user only
  bool focused = false;      // the window took the focus since the thread last looked
  bool ending = false;
};

namespace {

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

  void Speak(const std::string& words) {
    if (!Open()) return;
    // Only this connection's messages: the screen reader's speech is not ours
    // to cut.
    spd_cancel(connection_);
    if (spd_say(connection_, SPD_MESSAGE, words.c_str()) < 0) {
      // The server went away; the next request opens a new connection.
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
      std::fprintf(stderr, "earshot: no speech: %s\n", why != nullptr ? why : "speech-dispatcher can't be reached");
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
    shared->wake.wait(lock, [&] { return shared->ending || shared->has_words || shared->focused; });
    if (shared->ending) return;
    std::string words;
    words.swap(shared->words);
    const bool has_words = shared->has_words;
    const bool focused = shared->focused;
    const bool reader_only = shared->reader_only;
    shared->has_words = shared->focused = false;
    lock.unlock();
    if (focused && ScreenReaderRuns()) {
      speech.Speak(NameWords(!named));
      named = true;
    }
    if (has_words && (!reader_only || ScreenReaderRuns())) speech.Speak(words);
    lock.lock();
  }
}

}  // namespace

Speech::Speech() : shared_(std::make_shared<Shared>()) {
  std::thread([shared = shared_] { Serve(shared); }).detach();
}

Speech::~Speech() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->ending = true;
  }
  shared_->wake.notify_one();
}

void Speech::Say(std::string words) { Request(std::move(words), false); }

void Speech::SayToReader(std::string words) { Request(std::move(words), true); }

void Speech::Request(std::string words, bool reader_only) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->words.swap(words);
    shared_->has_words = true;
    shared_->reader_only = reader_only;
  }
  // The words passed over, if any, are freed here, outside the lock.
  shared_->wake.notify_one();
}

void Speech::NameOnFocus() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->focused = true;
  }
  shared_->wake.notify_one();
}

}  // namespace platform
