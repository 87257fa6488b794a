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

// The servers that a scene starts for itself: each in a fresh folder of its
// own under the temporary one, named for what; short, as a socket's path has
// room for only 107 bytes.
std::filesystem::path FreshFolder(const std::string& what);
// Until file is there, for at most 10 s; whether it is.
bool AwaitFile(const std::filesystem::path& file);
// SIGTERM, then reaped; a pid of 0 or less was never started.
void Stop(pid_t pid);
// Removes dir, or, where the test failed, keeps it and says where, for a
// look at the logs of what.
void RemoveUnlessFailed(const std::filesystem::path& dir, const char* what);

}  // namespace e2e
