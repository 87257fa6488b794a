// The platform that players run. Every service lives in a file of its own;
// this one starts them in order, routes SDL's events to them and ends the
// process with the sound stopped and the desktop's mode back.
#define SDL_MAIN_HANDLED
#include "platform/sdl/sdl_platform.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/audio/backend_registry.h"
#include "platform/audio/mixer.h"
#include "platform/dbus/session_bus.h"
#include "platform/loader/sound_loader.h"
#include "platform/posix/broken_pipe.h"
#include "platform/posix/end_signals.h"
#include "platform/posix/game_clock.h"
#include "platform/posix/report.h"
#include "platform/posix/working_dir.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_display.h"
#include "platform/sdl/sdl_events.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_timer.h"
#include "platform/sdl/x11_device_motion.h"
#include "platform/speech/speech.h"

namespace platform {

struct SdlServices {
  SdlServices() { RegisterSdlBackends(registry); }

  // The sounds outlive the back end that plays them: members go in reverse.
  std::vector<std::unique_ptr<Sound>> sounds;
  SdlDisplay display;
  InputRecord input;
  X11DeviceMotion device_motion{[this](double dx) { input.DeviceMotion(dx); }};
  // A request to close the window (SDL_QUIT, SDL_WINDOWEVENT_CLOSE) reaches
  // neither service: only Escape and the end of a game end it.
  SdlEvents events{[this](const SDL_Event& ev) {
    if (device_motion.Take(ev)) return;
    input.Handle(ev);
    display.Handle(ev);
    // A screen reader can't read an SDL window's title: the game says its
    // name itself, at launch and on every return.
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) speech.NameOnFocus();
  }};
  Speech speech;
  GameClock clock;
  std::vector<Mode> modes;
  std::vector<std::unique_ptr<TickTimer>> timers;
  BackendRegistry registry;
  std::set<std::string> unreadable_folders;  // each said once
};

namespace {

// How long the end waits for the sound's owner to close the output: a
// sound server that answers takes a few hundredths, and one that doesn't must
// not keep the player. Past it the process ends without SDL's shut-down,
// which the window's close has made needless.
constexpr std::chrono::milliseconds kAudioEndBound{150};

// The process ends where it stands. The display goes first, so the desktop
// has its mode, its pointer and its keyboard back before anything that could
// wait; then the output goes to its owner to close. SDL is shut down only
// where the owner is done with it: SDL_Quit frees what the owner uses. The
// end's watchdog, armed first, ends the process whatever holds this thread.
[[noreturn]] void EndProcess(SdlServices& services, int status) {
  MarkEnding(status);
  services.display.Close();
  if (EndSdlAudio(services.registry, kAudioEndBound)) SDL_Quit();
  std::fflush(stdout);
  std::fflush(stderr);
  // Without static destructors: nothing may run into what was shut down.
  std::_Exit(status);
}

void CheckSignals(SdlServices& services) {
  if (const int sig = PendingEndSignal()) EndProcess(services, 128 + sig);
}

void Pump(SdlServices& services) {
  CheckSignals(services);
  services.events.Pump();
  CheckSignals(services);
}

[[noreturn]] void NoDisplay(SdlServices& services, const std::string& why) {
  Report("no display", why);
  EndProcess(services, 1);
}

}  // namespace

SdlPlatform::SdlPlatform() {
  SDL_SetMainReady();
  // Before the first line on stderr and before the speech thread starts.
  SurviveBrokenPipes();
  std::string why;
  if (!EnterProgramFolder(&why)) Report(why);
  // SDL would turn Ctrl+C into a close request, which the game ignores.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  InstallEndSignals();
  // Before SDL's video starts and registers on the session bus, which it
  // does with no time limit of its own.
  if (!KeepOffAHungSessionBus(&why)) Report("session bus not answering", why);
  services_ = std::make_unique<SdlServices>();
  if (!services_->display.Start(&why)) NoDisplay(*services_, why);
  services_->modes = services_->display.Modes();
}

SdlPlatform::~SdlPlatform() = default;

int SdlPlatform::ModeCount() { return static_cast<int>(services_->modes.size()); }

Mode SdlPlatform::GetMode(int i) {
  return i >= 0 && i < ModeCount() ? services_->modes[static_cast<std::size_t>(i)] : Mode{};
}

void SdlPlatform::OpenDisplay(int w, int h, int bpp, int hz, int /*flags*/) {
  std::string why;
  if (!services_->display.Open(w, h, bpp, hz, &why)) NoDisplay(*services_, why);
  services_->device_motion.Start(services_->display.Window());
  MoveCursor(w / 2, h / 2);
}

void SdlPlatform::HideCursor() { services_->display.HideCursor(); }

void SdlPlatform::MoveCursor(int x, int y) {
  // Motion already queued belongs to before the jump; taken up after it, it
  // would count the way back from the centre as a turn.
  Pump(*services_);
  // Away, the pointer is left where it is, and no jump is there to take up.
  if (services_->input.IsAt(x, y) || services_->display.Warp(x, y)) services_->input.Recentre(x, y);
}

int SdlPlatform::KeyDown(int key) {
  Pump(*services_);
  return services_->input.KeyDown(key);
}

int SdlPlatform::KeyHits(int key) {
  Pump(*services_);
  return services_->input.KeyHits(key);
}

int SdlPlatform::MouseHits(int button) {
  Pump(*services_);
  return services_->input.MouseHits(button);
}

int SdlPlatform::MouseXSpeed() {
  Pump(*services_);
  return services_->input.MouseXSpeed();
}

int SdlPlatform::ShiftHits(int key) {
  Pump(*services_);
  return services_->input.ShiftHits(key);
}

int SdlPlatform::HasFocus() {
  Pump(*services_);
  return services_->input.HasFocus();
}

Timer* SdlPlatform::CreateTimer(int hz) {
  SdlServices& services = *services_;
  services.timers.push_back(std::make_unique<TickTimer>(hz, SteadyNow, [&services](TickTimer::Nanos left) {
    CheckSignals(services);
    services.events.PumpNowAndThen();
    if (left > TickTimer::Nanos::zero()) services.events.Wait(left);
    CheckSignals(services);
  }));
  return services.timers.back().get();
}

int SdlPlatform::Millisecs() { return services_->clock.Millisecs(); }

void SdlPlatform::End(int status) { EndProcess(*services_, status); }

bool SdlPlatform::BackendExists(const char* name) { return services_->registry.Exists(name); }

void SdlPlatform::SetBackend(const char* name) {
  std::string why;
  if (!services_->registry.MakeCurrent(name, &why)) Report("running without sound", why);
}

const Sound* SdlPlatform::LoadSound(const char* path, int /*flags*/) {
  // The window is up while the bank loads: Ctrl+C must not wait for it.
  CheckSignals(*services_);
  std::string why;
  std::unique_ptr<Sound> snd = LoadOgg(path, kMixRate, &why);
  if (!snd) {
    const std::string folder = FolderOf(path);
    const std::string fault = FolderFault(folder);
    if (fault.empty()) {
      Report(std::string("cannot load ") + path, why);
    } else if (services_->unreadable_folders.insert(folder).second) {
      Report("cannot load any sound from " + folder, fault);
    }
    return nullptr;
  }
  services_->sounds.push_back(std::move(snd));
  return services_->sounds.back().get();
}

AudioBackend& SdlPlatform::Backend() { return services_->registry.Current(); }

void SdlPlatform::Say(const char* words) { services_->speech.Say(words); }

void SdlPlatform::SayToReader(const char* words) { services_->speech.SayToReader(words); }

}  // namespace platform
