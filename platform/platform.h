// The one header through which the game reaches the machine.
//
// The game decides; the platform gathers time and input and plays sound. Every
// reading the game takes of the clock, the keys, the mouse or the random source
// goes through here, so a test can drive the real game with a fake platform:
// a scripted clock, scripted input and a recording audio layer.
//
// The platform is made of the faces the game uses: display, input, clock and
// timer, random source, audio and speech. Where absence is a real state, an
// operation has a silent default (no modes, no keys, no sound, no words), so a
// stand-in states only what it scripts. The clock has none: a stand-in that
// forgot it would freeze every zombie, spin the loop at full speed or end its
// own process, so every stand-in must say what its clock does.
#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/audio/sound.h"
#include "platform/random.h"

namespace platform {

// One full-screen mode of the primary display.
struct Mode {
  int w = 0, h = 0, bpp = 0, hz = 0;
};

// Key codes and mouse buttons as the game names them.
inline constexpr int kKeyEscape = 27, kKeyW = 87, kKeyS = 83, kKeyA = 65, kKeyD = 68;
// The keys of a player without a mouse: the arrows turn and walk, Space fires,
// Enter (either of them) calls the target, H, R and F ask for words,
// and B switches the behind cue.
inline constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
inline constexpr int kKeySpace = 32, kKeyEnter = 13, kKeyH = 72, kKeyR = 82, kKeyF = 70;
inline constexpr int kKeyB = 66;
// The player's pace: P pauses, T turns about, Shift with an arrow turns by an
// eighth, and Minus and Equals (by their place, right of 0) set the game's
// level. Shift is either of them.
inline constexpr int kKeyP = 80, kKeyT = 84, kKeyShift = 16, kKeyMinus = 189, kKeyEquals = 187;
inline constexpr int kMouseLeft = 1, kMouseRight = 2, kMouseMiddle = 3;

// The periodic tick timer.
class Timer {
 public:
  virtual ~Timer() = default;
  // Returns once at least one tick has come since the previous Wait returned,
  // consuming every tick that has come; window and input events are processed
  // while it waits.
  virtual void Wait() = 0;
};

class DisplayFace {
 public:
  virtual ~DisplayFace() = default;
  // Modes are those of the primary display at 16 bits per pixel or more, in
  // the order the display reports them.
  virtual int ModeCount() { return 0; }
  virtual Mode GetMode(int /*i*/) { return {}; }
  // A full-screen borderless window of w x h; where the rate is refused, the
  // same size at the display's own rate. Starts the recording of input.
  virtual void OpenDisplay(int /*w*/, int /*h*/, int /*bpp*/, int /*hz*/, int /*flags*/) {}
  virtual void HideCursor() {}
  virtual void MoveCursor(int /*x*/, int /*y*/) {}
};

// Each query first processes the pending window events. Held states and
// counts are cleared when the window loses or regains the focus.
class InputFace {
 public:
  virtual ~InputFace() = default;
  virtual int KeyDown(int /*key*/) { return 0; }       // exactly 0 or 1
  virtual int KeyHits(int /*key*/) { return 0; }       // presses since last asked; repeats don't count
  virtual int MouseHits(int /*button*/) { return 0; }  // presses since last asked
  virtual int MouseXSpeed() { return 0; }              // horizontal pixels moved since last asked
  // Presses of key made while a Shift was held, since last asked; each is
  // counted by KeyHits too, and each question resets only its own count.
  virtual int ShiftHits(int /*key*/) { return 0; }
  // 1 while the game's window has the keyboard, or before it first had it;
  // 0 while another program has it.
  virtual int HasFocus() { return 1; }
};

class ClockFace {
 public:
  virtual ~ClockFace() = default;
  // Owned by the platform.
  virtual Timer* CreateTimer(int hz) = 0;
  // Milliseconds, 32-bit signed; non-negative and far below 2^31 - 1 for the
  // length of a game, and different from run to run.
  virtual int Millisecs() = 0;
  // Stops the sound and closes the display before the process ends.
  [[noreturn]] virtual void End(int status) = 0;
};

// Left as it is, the game's one random source.
class RandomFace {
 public:
  virtual ~RandomFace() = default;
  virtual void SeedRnd(int seed) { random_.Seed(seed); }
  // Uniform in [0, 1); never reaches 1.
  virtual double Rnd() { return random_.Next(); }

 private:
  Random random_;
};

class AudioFace {
 public:
  virtual ~AudioFace() = default;
  // Back ends by name, compared without regard to case.
  virtual bool BackendExists(const char* /*name*/) { return false; }
  // Shuts the current back end down and leaves "Null" current unless the
  // named one opens its output.
  virtual void SetBackend(const char* /*name*/) {}
  // Decoded whole, at the mixer's rate. Null when the file is missing,
  // unreadable or not Ogg Vorbis; the sound lives until the process ends.
  virtual const Sound* LoadSound(const char* /*path*/, int /*flags*/) { return nullptr; }
  // The current back end, which plays the sounds and holds the channels.
  virtual AudioBackend& Backend() {
    static AudioBackend null;
    return null;
  }
};

// Words for the player, through the desktop's speech server, so they come in
// the voice, rate and volume the player chose for their screen reader. With no
// speech server the game says nothing and plays on.
class SpeechFace {
 public:
  virtual ~SpeechFace() = default;
  // Cuts short the game's own message that is still being spoken, never
  // another program's; never holds up a pass.
  virtual void Say(const char* /*words*/) {}
  // The same, but only while a screen reader runs: words that a player who
  // sees the screen has no need of.
  virtual void SayToReader(const char* /*words*/) {}
};

class Platform : public DisplayFace,
                 public InputFace,
                 public ClockFace,
                 public RandomFace,
                 public AudioFace,
                 public SpeechFace {
 public:
  // The game's sound calls, as it names them, go to the current back end.
  void PlaySound(const Sound* snd) { Backend().PlaySound(snd); }
  Channel AllocChannel() { return Backend().AllocChannel(); }
  void ChannelPan(Channel c, float pan) { Backend().ChannelPan(c, pan); }
  void ChannelVolume(Channel c, float vol) { Backend().ChannelVolume(c, vol); }
  void ChannelBehind(Channel c, float amount) { Backend().ChannelBehind(c, amount); }
  void ChannelPlay(Channel c, const Sound* snd) { Backend().ChannelPlay(c, snd); }
  int ChannelPlaying(Channel c) { return Backend().ChannelPlaying(c); }
  void StopChannel(Channel c) { Backend().StopChannel(c); }
  void PauseAll(bool on) { Backend().PauseAll(on); }
  void MasterVolume(float vol) { Backend().MasterVolume(vol); }
  void StopAll() { Backend().StopAll(); }
};

}  // namespace platform
