/*
 * Runs child processes for the tests on Linux: Spawn forks and execs with redirected output, a
 * chosen environment and a death signal tied to this process; Reap waits with a deadline and kills
 * what overstays; Output chains the two to capture a command's stdout. The rest reads files and
 * pipes, makes and removes temporary folders, and waits for files to appear.
 */
#include "process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace process {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::vector<Redirect>& redirects, bool own_session, int keep_fd, int keep_as) {
  // Taken before fork so the child can tell whether its parent is still the process that forked
  // it.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid > 0) return pid;
  // If the parent died before this prctl, the child was already reparented and the death signal
  // would never come, hence the getppid check after it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  if (own_session) setsid();
  // A test runner may leave SIGINT ignored, which exec would hand on.
  signal(SIGINT, SIG_DFL);
  for (const auto& r : redirects) {
    // Each redirect truncates its file; any failure in the child ends it with 127 rather than
    // returning into the test's code.
    const int fd = open(r.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, r.fd) < 0) _exit(127);
    close(fd);
  }
  // keep_fd is duplicated onto keep_as so the new program finds it at a known number.
  if (keep_fd >= 0 && dup2(keep_fd, keep_as) < 0) _exit(127);
  for (const auto& [name, value] : env) {
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
  // The strings stay owned by argv; the array ends in nullptr as execvp requires.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// A child killed by SIGKILL (9) gives 137.
int Status(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus); }

std::optional<int> Reap(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  int wstatus = 0;
  // Polls every 5 ms without blocking; past limit the child gets SIGKILL and a blocking waitpid,
  // so it leaves no zombie.
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &wstatus, WNOHANG) == pid) return Status(wstatus);
    std::this_thread::sleep_for(5ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &wstatus, 0);
  return std::nullopt;
}

std::optional<std::string> Output(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                  const fs::path& out, const fs::path& err, std::chrono::milliseconds limit) {
  // An empty optional compares unequal to 0, so a killed child and a non-zero exit both give
  // nullopt.
  const std::optional<int> status = Reap(Spawn(argv, env, {{1, out}, {2, err}}, false), limit);
  if (status != 0) return std::nullopt;
  return ReadText(out);
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadLine(int fd, std::chrono::milliseconds limit) {
  std::string text;
  pollfd p{fd, POLLIN, 0};
  const auto end = std::chrono::steady_clock::now() + limit;
  // Polls in 100 ms steps until a newline arrives, limit passes or poll fails; a read of end of
  // file or an error also stops it, and the result may then be a partial line.
  while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end && poll(&p, 1, 100) >= 0) {
    if (!(p.revents & (POLLIN | POLLHUP))) continue;
    char buf[256];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text.substr(0, text.find('\n'));
}

fs::path FreshFolder(const std::string& what) {
  std::string name = (fs::temp_directory_path() / ("earshot-" + what + "-XXXXXX")).string();
  // mkdtemp replaces the XXXXXX in place, which is why the string's own buffer is passed.
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  return name;
}

bool AwaitFile(const fs::path& file) {
  // 1000 tries 10 ms apart make the 10 s limit.
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
  return fs::exists(file);
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  Reap(pid, 2000ms);
}

void RemoveUnlessFailed(const fs::path& dir) {
  if (::testing::Test::HasFailure()) {
    std::printf("[ kept     ] %s, for a look at what went wrong\n", dir.c_str());
    return;
  }
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing, which matters when called from a
  // destructor such as ServerFolder's.
  fs::remove_all(dir, ec);
}

}  // namespace process
