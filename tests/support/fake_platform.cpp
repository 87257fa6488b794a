/*
 * Implements the test platform. Each call is logged in calls or in the public fields. The clock
 * moves only through Wait (by tickMs) and Millisecs (by readStep). Channel handles are indices
 * into chans and are never reused. Whether a channel plays is not stored but derived from its
 * start time, its sound's length, its stops and the current back end.
 */
#include "tests/support/fake_platform.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return s;
}

// Presses are consumed: asking again for the same key before new ones are scripted returns 0.
int Take(std::map<int, int>& counts, int key) {
  const int presses = counts[key];
  counts[key] = 0;
  return presses;
}

}  // namespace

class FakePlatform::FakeTimer : public platform::Timer {
 public:
  explicit FakeTimer(FakePlatform& pf) : pf_(pf) {}
  void Wait() override {
    // The clock moves before onWait runs, so the hook sees the advanced time and a count that
    // includes this Wait.
    pf_.now += pf_.tickMs;
    ++pf_.waits;
    if (pf_.onWait) pf_.onWait(pf_.waits);
  }

 private:
  FakePlatform& pf_;
};

// A fixed seed makes draws past the scripted ones the same on every run.
FakePlatform::FakePlatform() { RandomFace::SeedRnd(1); }

// Returns the middle of k's slot in [0, 1): DrawFor(3, 1, 5) is 2.5 / 5, which is 0.5.
double DrawFor(int k, int lo, int hi) { return (k - lo + 0.5) / (static_cast<double>(hi) - lo + 1); }

std::vector<const FakeChannel*> FakePlatform::Started(const platform::Sound* snd) const {
  std::vector<const FakeChannel*> out;
  for (const FakeChannel& ch : chans) {
    if (ch.started && ch.snd == snd) out.push_back(&ch);
  }
  return out;
}

bool FakePlatform::Playing(const FakeChannel& ch) const {
  if (!ch.started || ch.stops > 0 || ch.snd == nullptr || silent_) return false;
  // The length in ms is taken at 48 kHz: a 24000-frame sound started at 1000 plays while now is
  // 1000 to 1499.
  return now < ch.startedAt + static_cast<int>(ch.snd->Frames() * 1000 / 48000);
}

int FakePlatform::ModeCount() {
  calls.push_back("ModeCount");
  return static_cast<int>(modes.size());
}

platform::Mode FakePlatform::GetMode(int i) { return modes.at(i); }

void FakePlatform::OpenDisplay(int w, int h, int bpp, int hz, int flags) {
  calls.push_back("OpenDisplay " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(bpp) + " " +
                  std::to_string(hz) + " " + std::to_string(flags));
}

void FakePlatform::HideCursor() { calls.push_back("HideCursor"); }

void FakePlatform::MoveCursor(int x, int y) {
  calls.push_back("MoveCursor " + std::to_string(x) + "," + std::to_string(y));
  pointerX = x;
}

int FakePlatform::KeyDown(int key) { return held.count(key) ? 1 : 0; }

int FakePlatform::KeyHits(int key) {
  calls.push_back("KeyHits " + std::to_string(key));
  return Take(keyHits, key);
}

int FakePlatform::MouseHits(int button) { return Take(mouseHits, button); }

int FakePlatform::MouseXSpeed() {
  calls.push_back("MouseXSpeed");
  pointerX += mouseDx;
  mouseDx = 0;
  // Answers the motion since the last ask, a MoveCursor jump included. With askedX_ 0,
  // MoveCursor(640) followed by mouseDx 10 answers 650.
  const int dx = pointerX - askedX_;
  askedX_ = pointerX;
  return dx;
}

platform::Timer* FakePlatform::CreateTimer(int hz) {
  calls.push_back("CreateTimer " + std::to_string(hz));
  timer_ = std::make_unique<FakeTimer>(*this);
  return timer_.get();
}

int FakePlatform::Millisecs() {
  // The reading comes before the step, so the first call returns now itself.
  const int reading = now;
  now += readStep;
  return reading;
}

void FakePlatform::End(int status) {
  calls.push_back("End " + std::to_string(status));
  endedAt = now;
  throw ProcessEnded{status};
}

void FakePlatform::SeedRnd(int seed) {
  calls.push_back("SeedRnd " + std::to_string(seed));
  RandomFace::SeedRnd(seed);
}

double FakePlatform::Rnd() {
  ++drawsTaken;
  if (draws.empty()) return RandomFace::Rnd();
  const double draw = draws.front();
  draws.pop_front();
  return draw;
}

bool FakePlatform::BackendExists(const char* name) {
  calls.push_back(std::string("BackendExists ") + name);
  return backends.count(Lower(name)) > 0;
}

void FakePlatform::SetBackend(const char* name) {
  calls.push_back(std::string("SetBackend ") + name);
  silent_ = Lower(name) == "null" || failing.count(Lower(name)) > 0;
}

const platform::Sound* FakePlatform::LoadSound(const char* path, int flags) {
  calls.push_back(std::string("LoadSound ") + path + " " + std::to_string(flags));
  if (missingFiles.count(path)) return nullptr;
  auto snd = std::make_unique<platform::Sound>();
  // The buffer holds 48 samples per ms of silence. sounds_ owns it, so the pointer stays valid
  // while the fake lives.
  snd->samples.assign(static_cast<std::size_t>(soundMs) * 48, 0);
  paths[snd.get()] = path;
  sounds_.push_back(std::move(snd));
  return sounds_.back().get();
}

void FakePlatform::PlaySound(const platform::Sound* snd) {
  calls.push_back("PlaySound " + (snd ? paths[snd] : std::string("null")));
  plain.push_back(snd);
}

platform::Channel FakePlatform::AllocChannel() {
  chans.emplace_back();
  return static_cast<platform::Channel>(chans.size() - 1);
}

void FakePlatform::ChannelPan(platform::Channel c, float pan) {
  if (chans.at(c).stops == 0) chans[c].pan = pan;
}

void FakePlatform::ChannelVolume(platform::Channel c, float vol) {
  FakeChannel& ch = chans.at(c);
  if (ch.stops > 0) return;
  ch.vol = vol;
  // Each volume set records the pan current at that moment, so a test sees every placement in
  // order.
  ch.placements.emplace_back(ch.pan, vol);
}

void FakePlatform::ChannelBehind(platform::Channel c, float amount) {
  if (chans.at(c).stops == 0) chans[c].behind = amount;
}

void FakePlatform::ChannelPlay(platform::Channel c, const platform::Sound* snd) {
  FakeChannel& ch = chans.at(c);
  ch.snd = snd;
  ch.started = true;
  // There is no stop check here: a replay restarts the clock, but a stopped channel still never
  // counts as playing.
  ch.startedAt = now;
}

int FakePlatform::ChannelPlaying(platform::Channel c) { return Playing(chans.at(c)) ? 1 : 0; }

// Every call is counted, so a channel stopped twice shows stops of 2; StopAll adds one even to
// channels already stopped.
void FakePlatform::StopChannel(platform::Channel c) { ++chans.at(c).stops; }

int FakePlatform::ShiftHits(int key) { return Take(shiftHits, key); }

void FakePlatform::PauseAll(bool on) {
  calls.push_back(on ? "PauseAll 1" : "PauseAll 0");
  soundPaused = on;
}

void FakePlatform::StopAll() {
  calls.push_back("StopAll");
  for (FakeChannel& ch : chans) ++ch.stops;
}
