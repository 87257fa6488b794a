#include "scene.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "process.h"

namespace e2e {

using namespace std::chrono_literals;

fs::path Scene::OriginalSfx(const std::string& name) {
  return fs::path(EARSHOT_BIN).parent_path() / "sfx" / (name + ".ogg");
}

Scene::Scene(int world) : world_(world) {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  dir_ = fs::temp_directory_path() / ("earshot-e2e-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir_);
  fs::create_directories(dir_ / "sfx");
  fs::copy_file(EARSHOT_BIN, dir_ / "earshot");
  fs::copy(fs::path(EARSHOT_BIN).parent_path() / "sfx", dir_ / "sfx", fs::copy_options::recursive);
  audio_ = dir_ / "audio.raw";
}

Scene::~Scene() {
  if (game_ > 0 && !status_) {
    kill(game_, SIGKILL);
    waitpid(game_, nullptr, 0);
  }
  for (const pid_t client : clients_) {
    kill(client, SIGKILL);
    waitpid(client, nullptr, 0);
  }
  gnome_.reset();
  process::Stop(xvfb_);
  process::RemoveUnlessFailed(dir_);
}

void Scene::StartDisplay() {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  xvfb_ = process::Spawn({"bash", XVFB_SERVER}, {}, {{2, dir_ / "xvfb.log"}}, false, fds[1], 3);
  close(fds[1]);
  const std::string number = process::ReadLine(fds[0], 10s);
  close(fds[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb names its display once it runs: " << process::ReadText(dir_ / "xvfb.log");
  display_ = std::string(":").append(number);
}

void Scene::StartGnome(Way way) {
  fs::create_directories(dir_ / "gnome");
  gnome_ = std::make_unique<GnomeDesktop>(dir_ / "gnome");
  gnome_->Start();
  way_ = way;
  display_ = gnome_->XEnv().at("DISPLAY");
}

std::map<std::string, std::string> Scene::XClientEnv() const {
  return gnome_ ? gnome_->XEnv() : std::map<std::string, std::string>{{"DISPLAY", display_}};
}

void Scene::StartGame(const std::map<std::string, std::string>& env) {
  // Only the test's own X server may answer: no Wayland session, no driver forced.
  std::map<std::string, std::string> all = {{"DISPLAY", display_},
                                            {"SDL_VIDEODRIVER", ""},
                                            {"WAYLAND_DISPLAY", ""},
                                            {"SDL_AUDIODRIVER", "disk"},
                                            {"SDL_DISKAUDIOFILE", audio_.string()},
                                            {"LD_PRELOAD", PINNED_CLOCK_LIB},
                                            {"EARSHOT_PINNED_MS", std::to_string(world_)}};
  // Under AddressSanitizer the clock comes before its runtime, which it
  // would otherwise refuse.
  const char* asan = std::getenv("ASAN_OPTIONS");
  all["ASAN_OPTIONS"] = (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") + "verify_asan_link_order=0";
  if (gnome_) {
    for (const auto& [k, v] : gnome_->GameEnv(way_)) all[k] = v;
  }
  for (const auto& [k, v] : env) all[k] = v;
  game_ = process::Spawn({(dir_ / "earshot").string()}, all, {{1, dir_ / "stdout"}, {2, dir_ / "stderr"}}, true,
                         gone_pipe_, 2);
  if (gone_pipe_ >= 0) close(gone_pipe_);
  gone_pipe_ = -1;
  marks_.clear();
}

void Scene::StderrToAGonePipe() {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  gone_pipe_ = fds[1];
}

void Scene::Run(const std::vector<std::string>& argv, std::string* out) {
  const fs::path file = dir_ / "run.out";
  const pid_t pid = process::Spawn(argv, XClientEnv(), {{1, file}}, false);
  const auto status = process::Reap(pid, 10s);
  last_input_ = Clock::now();
  if (out) *out = process::ReadText(file);
  // An X server that doesn't answer one client answers no other.
  if (!status) GiveUp(argv[0] + " " + argv[1] + " didn't finish within 10 s");
}

void Scene::GiveUp(const std::string& why) const {
  FAIL() << why << "; the game's stderr: " << Stderr() << (gnome_ ? "; mutter's log: " + gnome_->Log() : "");
}

std::string Scene::AwaitWindow() {
  std::string out;
  Run({"xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(game_)}, &out);
  const std::string id = out.substr(0, out.find('\n'));
  if (id.empty()) GiveUp("the game's window didn't appear");
  return id;
}

void Scene::AwaitSound() {
  // Output that stalls is reported by the wait itself; an early end is not.
  if (!AwaitFrames(kRate / 10)) {
    GiveUp(Running() ? "no scene goes on without output" : "the game ended before its output began");
  }
}

void Scene::AwaitLoop(double max_seconds) {
  std::string where;
  if (!Recentred(max_seconds, &where)) {
    std::ostringstream why;
    why << "the main loop didn't re-centre the pointer within " << max_seconds << " s; last seen at " << where;
    GiveUp(why.str());
  }
}

bool Scene::LoopRuns(double max_seconds) {
  std::string where;
  return Recentred(max_seconds, &where);
}

bool Scene::Recentred(double max_seconds, std::string* where) {
  // Straight up, which turns the player no way.
  Run({"xdotool", "mousemove", "640", "0"});
  return AwaitCentred(max_seconds, where);
}

void Scene::StartPlaying(const std::map<std::string, std::string>& env) {
  if (!gnome_) StartDisplay();
  StartGame(env);
  if (!gnome_ || way_ == Way::kXwayland) AwaitWindow();
  AwaitSound();
  if (!gnome_) return AwaitLoop();
  // The pointer is the compositor's, where no re-centring shows: the loop
  // starts within moments of the sound, and a second covers a busy machine.
  Sleep(1);
}

bool Scene::AwaitCentred(double max_seconds, std::string* where) {
  const auto end = Clock::now() + std::chrono::duration<double>(max_seconds);
  while (where->find("X=640\nY=512\n") != 0) {
    if (Clock::now() >= end || !Running()) return false;
    Sleep(0.005);
    Run({"xdotool", "getmouselocation", "--shell"}, where);
  }
  return true;
}

void Scene::Key(const std::string& key) {
  if (!gnome_) return Run({"xdotool", "key", key});
  KeyDown(key);
  KeyUp(key);
}

void Scene::KeyDown(const std::string& key) {
  if (!gnome_) return Run({"xdotool", "keydown", key});
  gnome_->Key(EvdevKey(key), true);
  last_input_ = Clock::now();
}

void Scene::KeyUp(const std::string& key) {
  if (!gnome_) return Run({"xdotool", "keyup", key});
  gnome_->Key(EvdevKey(key), false);
  last_input_ = Clock::now();
}

void Scene::Hold(const std::string& key, double seconds) {
  KeyDown(key);
  Sleep(seconds);
  KeyUp(key);
}

void Scene::Click(int button) {
  if (!gnome_) return Run({"xdotool", "click", std::to_string(button)});
  const int code = button == 1 ? 272 : 273;  // BTN_LEFT, BTN_RIGHT
  gnome_->Button(code, true);
  gnome_->Button(code, false);
  last_input_ = Clock::now();
}

bool Scene::Turn(int pixels) {
  if (gnome_) {
    // Relative motion, in slices a few ticks apart, each well within the
    // screen from its centre for a game that follows the pointer's place.
    constexpr int kSlice = 100;
    for (; pixels != 0; Sleep(0.06)) {
      const int dx = std::clamp(pixels, -kSlice, kSlice);
      gnome_->Motion(dx);
      pixels -= dx;
    }
    last_input_ = Clock::now();
    return true;
  }
  // In slices, each to a point away from the centre of the 1280 x 1024
  // screen rather than by an offset (xdotool's relative move reads the
  // pointer first, and a re-centring in between would change the distance
  // moved), and each only once the game has moved the pointer back
  // to the centre: a slice sent before that would find the pointer where the
  // last one left it and move it nowhere. The move and the first look at the
  // pointer go over one connection, so the look comes after the move.
  constexpr int kSlice = 150;
  while (pixels != 0) {
    const int dx = std::clamp(pixels, -kSlice, kSlice);
    std::string where;
    Run({"xdotool", "mousemove", std::to_string(640 + dx), "512", "getmouselocation", "--shell"}, &where);
    if (!AwaitCentred(1, &where)) return false;
    pixels -= dx;
  }
  return true;
}

void Scene::CloseRequest(const std::string& window) {
  const pid_t pid = process::Spawn({CLOSE_REQUEST_BIN, window}, {{"DISPLAY", display_}}, {}, false);
  EXPECT_EQ(process::Reap(pid, 10s), std::optional<int>(0)) << "the close request reaches the window";
}

std::string Scene::Ask(const std::vector<std::string>& argv) {
  const fs::path file = dir_ / "ask.out";
  const pid_t pid = process::Spawn(argv, XClientEnv(), {{1, file}}, false);
  EXPECT_TRUE(process::Reap(pid, 10s)) << argv[0] << " answers within 10 s";
  return process::ReadText(file);
}

fs::path Scene::StartClient(const std::string& name, const std::vector<std::string>& argv) {
  const fs::path out = dir_ / (name + ".out");
  clients_.push_back(process::Spawn(argv, XClientEnv(), {{1, out}, {2, dir_ / (name + ".err")}}, false));
  return out;
}

void Scene::Interrupt() {
  last_input_ = Clock::now();
  kill(game_, SIGINT);
}

void Scene::Terminate() {
  last_input_ = Clock::now();
  kill(game_, SIGTERM);
}

void Scene::Sleep(double seconds) {
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  for (auto now = Clock::now(); now < end; now = Clock::now()) {
    Poll();
    std::this_thread::sleep_for(std::min<Clock::duration>(10ms, end - now));
  }
}

bool Scene::Running() { return !AwaitExit(0); }

std::optional<int> Scene::AwaitExit(double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!status_) {
    int wstatus = 0;
    const pid_t got = waitpid(game_, &wstatus, WNOHANG);
    if (got == game_) {
      exited_ = Clock::now();
      status_ = process::Status(wstatus);
      break;
    }
    if (got < 0 && errno != EINTR) break;
    Poll();
    if (Clock::now() >= end) break;
    std::this_thread::sleep_for(5ms);
  }
  return status_;
}

double Scene::SecondsFromLastInputToExit() const {
  return std::chrono::duration<double>(exited_ - last_input_).count();
}

double Scene::SecondsFromFrameToExit(std::size_t frame) const {
  // The moment the output reached frame, between the two notes around it.
  for (std::size_t i = 1; i < marks_.size(); ++i) {
    const auto& [t1, f1] = marks_[i];
    if (f1 < frame) continue;
    const auto& [t0, f0] = marks_[i - 1];
    const double share = f1 > f0 ? static_cast<double>(frame - std::min(frame, f0)) / static_cast<double>(f1 - f0) : 0;
    const auto at = t0 + std::chrono::duration_cast<Clock::duration>((t1 - t0) * share);
    return std::chrono::duration<double>(exited_ - at).count();
  }
  ADD_FAILURE() << "the output never reached frame " << frame;
  return 0;
}

double Scene::FramesPerSecond() const {
  // From the first note after the output began, so start-up doesn't count.
  std::size_t first = 0;
  while (first < marks_.size() && marks_[first].second == 0) ++first;
  if (first + 1 >= marks_.size()) return kRate;
  const auto& [t0, f0] = marks_[first];
  const auto& [t1, f1] = marks_.back();
  return static_cast<double>(f1 - f0) / std::chrono::duration<double>(t1 - t0).count();
}

void Scene::Poll() {
  std::error_code ec;
  const auto bytes = fs::file_size(audio_, ec);
  marks_.emplace_back(Clock::now(), ec ? 0 : bytes / (2 * sizeof(float)));
}

std::size_t Scene::FramesNow() {
  Poll();
  return marks_.back().second;
}

bool Scene::AwaitFrames(std::size_t frame, double max_seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(max_seconds);
  while (FramesNow() < frame && Clock::now() < end && Running()) std::this_thread::sleep_for(5ms);
  if (marks_.back().second >= frame) return true;
  if (Running()) {
    ADD_FAILURE() << "the game's output reaches frame " << frame << " within " << max_seconds
                  << " s; stderr: " << Stderr();
  }
  return false;
}

std::string Scene::Stderr() const { return process::ReadText(dir_ / "stderr"); }

std::vector<std::string> Scene::StderrLines(const std::string& prefix) const {
  std::vector<std::string> lines;
  std::istringstream in(Stderr());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

}  // namespace e2e
