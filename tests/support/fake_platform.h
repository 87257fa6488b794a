// A platform for tests: a clock the test sets, scripted input and random
// draws, and an audio layer that records every channel: it is its own back
// end. End() throws ProcessEnded, so a test can run the game up to its end and
// look at it.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

struct ProcessEnded {
  int status;
};

// One channel as the game left it.
struct FakeChannel {
  float pan = 0;
  float vol = 1;
  float behind = 0;                      // the behind cue's amount
  const platform::Sound* snd = nullptr;  // what ChannelPlay started
  bool started = false;
  int startedAt = 0;                                // clock at the start
  int stops = 0;                                    // StopChannel calls
  std::vector<std::pair<float, float>> placements;  // (pan, vol) after each volume set
};

class FakePlatform : public platform::Platform, public platform::AudioBackend {
 public:
  FakePlatform();

  // What the test scripts.
  int now = 1000;    // the clock
  int tickMs = 20;   // a Wait moves the clock on by this
  int readStep = 0;  // each clock reading moves it on by this, after the reading
  std::vector<platform::Mode> modes{{1280, 1024, 32, 60}};
  std::set<std::string> backends{"mixer system", "mixer", "null"};  // those that exist
  std::set<std::string> failing;                                    // those that exist but can't open their output
  std::set<std::string> missingFiles;                               // these load as null
  int soundMs = 500;                                                // length of every loaded sound
  std::set<int> held;                                               // keys held down
  std::map<int, int> keyHits, mouseHits;
  int mouseDx = 0;  // the hand's motion before the next MouseXSpeed
  // The pointer, as the window system reports it at once: MoveCursor puts it
  // there, and MouseXSpeed answers its way since the previous question.
  int pointerX = 0;
  std::deque<double> draws;  // scripted Rnd() results, then a seeded source
  // The test's hand in the loop: called at every Wait, with the number of
  // passes done so far.
  std::function<void(int passes)> onWait;
  std::map<int, int> shiftHits;  // presses made with a Shift held, by key
  int focus = 1;                 // what HasFocus answers

  // The pace as the audio layer last heard it.
  bool soundPaused = false;
  float masterVolume = 1;
  std::vector<std::string> toReader;  // the words for a screen reader's user, in order

  // What the platform saw.
  std::vector<std::string> calls;  // the set-up's calls and plain plays, by name
  std::vector<FakeChannel> chans;
  std::vector<const platform::Sound*> plain;  // played plainly, in order
  std::map<const platform::Sound*, std::string> paths;
  int waits = 0;
  int drawsTaken = 0;             // Rnd() calls
  int endedAt = 0;                // the clock as End was called
  std::vector<std::string> said;  // the words spoken, in order

  // The channels whose sound is `snd`, in order of allocation.
  std::vector<const FakeChannel*> Started(const platform::Sound* snd) const;
  bool Playing(const FakeChannel& ch) const;

  int ModeCount() override;
  platform::Mode GetMode(int i) override;
  void OpenDisplay(int w, int h, int bpp, int hz, int flags) override;
  void HideCursor() override;
  void MoveCursor(int x, int y) override;
  int KeyDown(int key) override;
  int KeyHits(int key) override;
  int MouseHits(int button) override;
  int MouseXSpeed() override;
  platform::Timer* CreateTimer(int hz) override;
  int Millisecs() override;
  [[noreturn]] void End(int status) override;
  void SeedRnd(int seed) override;
  double Rnd() override;
  bool BackendExists(const char* name) override;
  void SetBackend(const char* name) override;
  const platform::Sound* LoadSound(const char* path, int flags) override;
  platform::AudioBackend& Backend() override { return *this; }
  void Say(const char* words) override { said.emplace_back(words); }
  void SayToReader(const char* words) override { toReader.emplace_back(words); }
  int ShiftHits(int key) override;
  int HasFocus() override { return focus; }
  void PauseAll(bool on) override;
  void MasterVolume(float vol) override { masterVolume = vol; }
  void StopAll() override;
  void PlaySound(const platform::Sound* snd) override;
  platform::Channel AllocChannel() override;
  void ChannelPan(platform::Channel c, float pan) override;
  void ChannelVolume(platform::Channel c, float vol) override;
  void ChannelBehind(platform::Channel c, float amount) override;
  void ChannelPlay(platform::Channel c, const platform::Sound* snd) override;
  int ChannelPlaying(platform::Channel c) override;
  void StopChannel(platform::Channel c) override;

 private:
  class FakeTimer;
  std::unique_ptr<platform::Timer> timer_;
  std::vector<std::unique_ptr<platform::Sound>> sounds_;
  bool silent_ = false;  // "Null" is current
  int askedX_ = 0;       // the pointer at the previous MouseXSpeed
};

// A draw that RandRange(lo, hi) turns into k.
double DrawFor(int k, int lo, int hi);
