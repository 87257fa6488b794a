// The child processes of the scenes: started so that none outlives the test,
// and reaped within a time limit.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Redirect {
  int fd;                      // in the child
  std::filesystem::path file;  // opened for writing
};

// fork and exec, with the child killed should this process die first. env
// entries with an empty value are unset.
pid_t Spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
            const std::vector<Redirect>& redirects, bool own_session, int keep_fd = -1, int keep_as = -1);

// The exit status as a shell reports it: 128 + n for death by signal n.
int Status(int wstatus);

// Waits for pid up to limit; kills it after that. nullopt if it had to be killed.
std::optional<int> Reap(pid_t pid, std::chrono::milliseconds limit);

}  // namespace e2e
