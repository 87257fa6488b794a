#include "silent_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "process.h"

namespace test_support {

SilentSocket::SilentSocket(Queue queue) : path_(process::FreshFolder("silent") / "sock") {
  fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  path_.string().copy(addr.sun_path, sizeof addr.sun_path - 1);
  EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << path_;
  EXPECT_EQ(listen(fd_, queue == Queue::kFull ? 0 : 64), 0);
  if (queue == Queue::kFull) {
    // Connections of its own, without waiting, until the queue takes no more.
    for (;;) {
      const int c = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(c);
        break;
      }
      taken_.push_back(c);
    }
    return;
  }
  // Taken and held open, unread: a client's writes fill the buffer and
  // nothing ever comes back.
  accepter_ = std::thread([this] {
    for (int c; (c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) taken_.push_back(c);
  });
}

SilentSocket::~SilentSocket() {
  shutdown(fd_, SHUT_RDWR);
  close(fd_);
  if (accepter_.joinable()) accepter_.join();
  for (const int c : taken_) close(c);
  std::filesystem::remove_all(path_.parent_path());
}

}  // namespace test_support
