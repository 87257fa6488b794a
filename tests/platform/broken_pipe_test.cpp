#include "platform/posix/broken_pipe.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <thread>

namespace platform {
namespace {

// The signal state is the process's own, so each case runs in a child, which
// says how it went by its exit code.
class BrokenPipeTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A write into a pipe whose reader has gone: 1 where it failed with EPIPE
// and the writer lives on to say so.
int WriteToAGonePipe() {
  int fds[2];
  if (pipe(fds) != 0) return 0;
  close(fds[0]);
  const ssize_t n = write(fds[1], "earshot\n", 8);
  const int err = errno;
  close(fds[1]);
  return n < 0 && err == EPIPE ? 1 : 0;
}

// A program started from a thread of the process, as libspeechd starts
// speech-dispatcher, that sends itself SIGPIPE: 1 where it died of it.
int ChildDiesOfSigpipe() {
  int result = 0;
  std::thread([&] {
    const pid_t pid = fork();
    if (pid == 0) {
      execl("/bin/sh", "sh", "-c", "kill -PIPE $$; exit 0", static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid) result = WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE;
  }).join();
  return result;
}

TEST_F(BrokenPipeTest, AWriteToAGoneReaderFailsAndTheProcessLives) {
  EXPECT_EXIT(
      {
        SurviveBrokenPipes();
        _exit(WriteToAGonePipe() ? 7 : 0);
      },
      ::testing::ExitedWithCode(7), "")
      << "the write returns EPIPE to its caller instead of ending the game";
}

TEST_F(BrokenPipeTest, WithoutItTheWriteKillsTheProcess) {
  EXPECT_EXIT(_exit(WriteToAGonePipe() ? 7 : 0), ::testing::KilledBySignal(SIGPIPE), "")
      << "the fault the handler is there for";
}

TEST_F(BrokenPipeTest, AProgramTheGameStartsHasSigpipeAtItsDefault) {
  EXPECT_EXIT(
      {
        SurviveBrokenPipes();
        _exit(ChildDiesOfSigpipe() ? 7 : 0);
      },
      ::testing::ExitedWithCode(7), "")
      << "neither ignored nor blocked in the child: a caught signal goes back to its default across exec";
}

}  // namespace
}  // namespace platform
