// The child processes of the scenes and of the servers they start: started
// so that none outlives the test, and reaped within a time limit; and the
// files they leave.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace process {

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
// What argv printed to out, run to its end within limit (its stderr to err);
// nullopt where it failed or had to be killed.
std::optional<std::string> Output(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                                  const std::filesystem::path& out, const std::filesystem::path& err,
                                  std::chrono::milliseconds limit);

// The whole of file; empty where there is none.
std::string ReadText(const std::filesystem::path& file);
// The first line that fd gives within limit, without its newline.
std::string ReadLine(int fd, std::chrono::milliseconds limit);

// The servers that a scene starts for itself: each in a fresh folder of its
// own under the temporary one, named for what; short, as a socket's path has
// room for only 107 bytes.
std::filesystem::path FreshFolder(const std::string& what);
// Until file is there, for at most 10 s; whether it is.
bool AwaitFile(const std::filesystem::path& file);
// SIGTERM, then reaped; a pid of 0 or less was never started.
void Stop(pid_t pid);
// Removes dir, or, where the test failed, keeps it and says where, for a
// look at what is in it: logs, a game's capture and stderr.
void RemoveUnlessFailed(const std::filesystem::path& dir);

// The fresh folder that a server of the test's own runs in. It outlives the
// server's processes, which the server's own destructor stops before this
// one removes the folder (unless the test failed). One folder, one owner: not
// copied.
class ServerFolder {
 public:
  explicit ServerFolder(const std::string& what) : dir_(FreshFolder(what)) {}
  ~ServerFolder() { RemoveUnlessFailed(dir_); }
  ServerFolder(const ServerFolder&) = delete;
  ServerFolder& operator=(const ServerFolder&) = delete;

 protected:
  const std::filesystem::path dir_;
};

}  // namespace process
