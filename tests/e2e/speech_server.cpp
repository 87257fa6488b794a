/*
 * Runs a private speech-dispatcher for a test inside the folder that process::ServerFolder
 * provides as dir_. The constructor writes a configuration whose only module appends each message
 * to the file said, then calls Start. Start spawns the server on a socket in that folder and waits
 * for the socket to appear. Kill, Start, Freeze and Thaw act on the one process id held in
 * server_, and Said and AwaitSaid read the said file back.
 */
#include "speech_server.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

SpeechServer::SpeechServer() : process::ServerFolder("speech") {
  fs::create_directories(dir_ / "conf" / "modules");
  // No sound card: the module plays nothing, but the server opens an output
  // for it all the same, ALSA's null device.
  std::ofstream(dir_ / "conf" / "speechd.conf") << "LogLevel 3\n"
                                                << "LogDir \"" << dir_.string() << "\"\n"
                                                << "AudioOutputMethod \"alsa\"\n"
                                                << "AudioALSADevice \"null\"\n"
                                                << "AddModule \"recorder\" \"sd_generic\" \"recorder.conf\"\n"
                                                << "DefaultModule recorder\n"
                                                << "DefaultLanguage \"en\"\n";
  // Each message on a line of its own, as the module hands it to the shell.
  std::ofstream(dir_ / "conf" / "modules" / "recorder.conf")
      << "GenericExecuteSynth \"printf '%s\\\\n' \\\"$DATA\\\" >> " << (dir_ / "said").string() << "\"\n"
      << "GenericLanguage \"en\" \"en\" \"utf-8\"\n"
      << "AddVoice \"en\" \"MALE1\" \"recorder\"\n";
  Start();
}

void SpeechServer::Start() {
  // Both point at the folder, so anything the server places by XDG_RUNTIME_DIR or HOME lands
  // there.
  const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", dir_.string()}, {"HOME", dir_.string()}};
  server_ =
      process::Spawn({"speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", (dir_ / "conf").string(),
                      "--communication-method", "unix_socket", "--socket-path", (dir_ / "sock").string()},
                     env, {{1, dir_ / "server.out"}, {2, dir_ / "server.out"}}, false);
  // A timeout only records a failure and carries on.
  if (!process::AwaitFile(dir_ / "sock")) ADD_FAILURE() << "speech-dispatcher takes clients within 10 s; see " << dir_;
}

void SpeechServer::Kill() {
  kill(server_, SIGKILL);
  process::Reap(server_, 10s);
  server_ = -1;
  // Removing the socket matters for a later Start: its AwaitFile would otherwise find the dead
  // server's socket at once and return before the new server listens.
  fs::remove(dir_ / "sock");
}

void SpeechServer::Freeze() { kill(server_, SIGSTOP); }

void SpeechServer::Thaw() { kill(server_, SIGCONT); }

SpeechServer::~SpeechServer() {
  // A stopped process acts on no signal but SIGKILL until it is continued, so a server left frozen
  // is thawed before Stop.
  Thaw();
  process::Stop(server_);
}

std::map<std::string, std::string> SpeechServer::Env() const {
  return {{"SPEECHD_ADDRESS", "unix_socket:" + (dir_ / "sock").string()}};
}

std::vector<std::string> SpeechServer::Said() const {
  std::vector<std::string> said;
  std::ifstream in(dir_ / "said");
  // A missing file, before anything was said, yields an empty vector.
  for (std::string line; std::getline(in, line);) said.push_back(line);
  return said;
}

std::vector<std::string> SpeechServer::AwaitSaid(std::size_t n, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (Said().size() < n && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
  return Said();
}

}  // namespace e2e
