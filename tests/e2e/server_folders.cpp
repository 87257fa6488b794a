/*
 * Helpers for a server's scratch folder: make a fresh one, wait for a file in it, end a process,
 * and delete the folder only when the test passed.
 */
#include <signal.h>
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "process.h"

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path FreshFolder(const std::string& what) {
  // mkdtemp fills the six X's in place.
  std::string name = (fs::temp_directory_path() / ("earshot-" + what + "-XXXXXX")).string();
  if (!mkdtemp(name.data())) throw std::runtime_error("mkdtemp failed");
  return name;
}

bool AwaitFile(const fs::path& file) {
  // Polls every 10 ms up to 1000 times, about 10 s.
  for (int i = 0; i < 1000 && !fs::exists(file); ++i) std::this_thread::sleep_for(10ms);
  return fs::exists(file);
}

void Stop(pid_t pid) {
  // A pid of -1, left by a process never started, is skipped.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  Reap(pid, 2000ms);
}

void RemoveUnlessFailed(const fs::path& dir, const char* what) {
  if (::testing::Test::HasFailure()) {
    std::printf("[ kept     ] the %s's logs are in %s\n", what, dir.c_str());
    return;
  }
  // Through ec, a failed removal throws nothing.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace e2e
