#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/app_name.h"
#include "platform/audio/mixer.h"
#include "platform/audio/mixer_backend.h"
#include "platform/audio/output_owner.h"
#include "platform/posix/report.h"

namespace platform {
namespace {

bool IsNativeDriver(const char* driver) {
  return driver && (SDL_strcasecmp(driver, "pipewire") == 0 || SDL_strcasecmp(driver, "pulseaudio") == 0);
}

// The sound servers of a Linux desktop, unless SDL_AUDIODRIVER pins a driver:
// then that one alone, and only if it is one of them.
std::vector<const char*> NativeDrivers() {
  const char* pinned = SDL_getenv("SDL_AUDIODRIVER");
  if (pinned && *pinned) return IsNativeDriver(pinned) ? std::vector<const char*>{pinned} : std::vector<const char*>{};
  return {"pipewire", "pulseaudio"};
}

// How the sound settings list the game, on either server. SDL's pulseaudio
// driver passes no role; libpulse adds every PULSE_PROP_ variable to the
// properties of the streams it opens. Both are read when a driver starts or a
// device opens, so they are set once, before the audio's owner starts: it
// reads them while it runs.
void NameTheStream() {
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kAppName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, kAppName);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_ROLE, "Game");
  setenv("PULSE_PROP_media.role", "game", 0);
  // SDL asks only for a raised nice level unless told that real time is wanted.
  SDL_SetHint(SDL_HINT_THREAD_FORCE_REALTIME_TIME_CRITICAL, "1");
}

// A thread that fills a device, at real-time priority where the system allows
// it: SDL's pipewire driver calls back on a plain thread of its own. Below the
// sound server's own threads, at rtkit's usual ceiling; where neither a
// privilege nor RLIMIT_RTPRIO lets the thread ask for itself, SDL asks rtkit.
void RaiseThisThread() {
  constexpr rlim_t kPriority = 20;
  thread_local bool raised = false;
  if (raised) return;
  raised = true;
  // The kernel kills a real-time thread that runs longer than RLIMIT_RTTIME
  // at a stretch, and the whole game with it. SDL sets that limit to what
  // the desktop's real-time service allows, before it calls here; where the
  // service allows no time at all (none running behind the portal), a fill
  // at a tick would end the game, so the thread stays as it is.
  constexpr rlim_t kLeastRealTimeUs = 10000;
  rlimit rtTime{};
  if (getrlimit(RLIMIT_RTTIME, &rtTime) == 0 && rtTime.rlim_max != RLIM_INFINITY &&
      rtTime.rlim_max < kLeastRealTimeUs) {
    return;
  }
  rlimit limit{};
  getrlimit(RLIMIT_RTPRIO, &limit);
  sched_param param{};
  const rlim_t priority = limit.rlim_cur > 0 && limit.rlim_cur < kPriority ? limit.rlim_cur : kPriority;
  param.sched_priority = static_cast<int>(priority);
  if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) != 0) {
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
  }
}

// The device's buffer: the smallest that loses no more blocks than a plain
// client of the same server at the same size, busy and idle
// (docs/performance.md). SDL's pipewire driver asks the graph for a quantum
// of this size, and a fill takes a few hundredths of a millisecond of its
// 5.3, so the mixer's own block holds; what a shot waits beyond it is the
// pass. SDL's pulseaudio driver keeps 1024 frames: it is the one that meets
// a PulseAudio daemon, on the desktops without PipeWire, and the bench starts
// none to choose a smaller size by. A card or a file takes the mixer's block.
int DeviceFrames() {
  const char* driver = SDL_GetCurrentAudioDriver();
  return driver && SDL_strcasecmp(driver, "pulseaudio") == 0 ? 1024 : kBlockFrames;
}

// SDL's default output device, through the first of its drivers that opens
// it; once one has, that one alone. It holds SDL's audio subsystem from the
// first try until it is freed, so that the next back end may start it afresh
// with another driver. Every call comes from the audio's owner.
class SdlOutput final : public OutputDevice {
 public:
  // An empty name: SDL's own choice, which honours SDL_AUDIODRIVER.
  explicit SdlOutput(std::vector<std::string> drivers) : drivers_(std::move(drivers)) {}

  ~SdlOutput() override {
    Close();
    Quit();
  }

  bool Open(Mixer* mixer, std::string* why) override {
    // Where the driver still runs (headphones unplugged), its new default
    // device first.
    if (started_ && OpenDevice(mixer, why)) return true;
    // Otherwise the driver starts afresh: a restarted sound server is a new
    // one, and SDL's pulseaudio driver keeps its connection to the old one
    // for good.
    std::string whys;
    for (const std::string& driver : drivers_) {
      Quit();
      std::string failed;
      if (SDL_AudioInit(driver.empty() ? nullptr : driver.c_str()) != 0) {
        failed = SDL_GetError();
      } else {
        started_ = true;
        if (OpenDevice(mixer, &failed)) {
          drivers_ = {SDL_GetCurrentAudioDriver()};
          return true;
        }
      }
      whys += (whys.empty() ? "" : "; ") + failed;
    }
    Quit();
    *why = whys.empty() ? "no PipeWire or PulseAudio driver" : whys;
    return false;
  }

  // A device that was unplugged turns to stopped (SDL_AUDIODEVICEREMOVED).
  // A sound server that dies takes SDL's pipewire driver with it without a
  // word: the device stays "playing" and is simply never called again.
  bool Lost() override {
    if (device_ == 0) return false;
    if (SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return true;
    const Uint64 now = SDL_GetTicks64();
    const unsigned fills = fills_.load(std::memory_order_relaxed);
    // Progress, or an owner that was itself held up (a stopped process, a
    // stalled machine): the audio thread gets its chance afresh.
    if (fills != seen_fills_ || now - asked_at_ > kQuietMs / 4) {
      seen_fills_ = fills;
      seen_at_ = now;
    }
    asked_at_ = now;
    return now - seen_at_ > kQuietMs;
  }

  void Close() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

 private:
  void Quit() {
    if (started_) SDL_AudioQuit();
    started_ = false;
  }

  bool OpenDevice(Mixer* mixer, std::string* why) {
    SDL_AudioSpec want{}, have{};
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(DeviceFrames());
    want.callback = &Fill;
    want.userdata = this;
    mixer_ = mixer;
    // No changes allowed: SDL converts for the device, so the mixer always
    // paints 48 kHz stereo float. The default device, whichever it is now.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      *why = SDL_GetError();
      return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    seen_fills_ = fills_.load(std::memory_order_relaxed);
    seen_at_ = asked_at_ = SDL_GetTicks64();
    return true;
  }

  // Far past any stall of a busy machine, within the second in which the
  // player notices that the sound is gone.
  static constexpr Uint64 kQuietMs = 700;

  static void Fill(void* self, Uint8* stream, int len) {
    RaiseThisThread();
    auto* out = static_cast<SdlOutput*>(self);
    out->mixer_->Mix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / (2 * sizeof(float)));
    out->fills_.fetch_add(1, std::memory_order_relaxed);
  }

  std::vector<std::string> drivers_;
  bool started_ = false;  // SDL's audio runs, started by this output
  SDL_AudioDeviceID device_ = 0;
  Mixer* mixer_ = nullptr;
  std::atomic<unsigned> fills_{0};     // audio thread: blocks filled
  unsigned seen_fills_ = 0;            // the owner: as last seen
  Uint64 seen_at_ = 0, asked_at_ = 0;  // the owner: when it last moved; when last asked
};

// The one thread of SDL's audio, for the life of the process: a thread that
// hangs in a sound server can't be let go.
OutputOwner& Owner() {
  static OutputOwner* owner = new OutputOwner;
  return *owner;
}

void Tell(OutputNews news, const std::string& why) {
  switch (news) {
    case OutputNews::kSilent:
      return Report("running without sound", why);
    case OutputNews::kLost:
      return Report("running without sound",
                    "the audio output went away: " + why + "; trying to open it again every second");
    case OutputNews::kBack:
      return Report("sound is back", "the audio output opened again");
  }
}

std::unique_ptr<AudioBackend> OpenSdl(std::vector<std::string> drivers) {
  return std::make_unique<MixerBackend>(std::make_unique<SdlOutput>(std::move(drivers)), Owner(), Tell);
}

std::vector<std::string> NativeNames() {
  std::vector<std::string> names;
  for (const char* driver : NativeDrivers()) names.emplace_back(driver);
  return names;
}

// How long the game waits for the probe of a sound server. A server that
// answers takes a few hundredths; one that doesn't answer within this is
// taken for absent, as "Mixer System" then opens SDL's own choice whenever
// the owner is free again.
constexpr std::chrono::milliseconds kProbeBound{400};

// On the owner. A probe starts and quits SDL's audio, which would close a
// device that is playing; while one plays, the answer of the last probe
// stands.
bool ProbeNative() {
  static bool found = false;
  if (SDL_GetCurrentAudioDriver()) return found;
  found = false;
  for (const char* driver : NativeDrivers()) {
    if (SDL_AudioInit(driver) == 0) {
      SDL_AudioQuit();
      found = true;
      break;
    }
  }
  return found;
}

bool NativeExists() {
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> heard = answer->get_future();
  Owner().Post([answer] { answer->set_value(ProbeNative()); });
  return heard.wait_for(kProbeBound) == std::future_status::ready && heard.get();
}

}  // namespace

void RegisterSdlBackends(BackendRegistry& registry) {
  static const bool named = (NameTheStream(), true);
  (void)named;
  registry.Add({"Mixer Native", NativeExists, [](std::string*) { return OpenSdl(NativeNames()); }});
  registry.Add({"Mixer System", [] { return true; }, [](std::string*) { return OpenSdl({""}); }});
  // The standard output, or where that fails the native one.
  registry.Add({"Mixer", [] { return true; },
                [](std::string*) {
                  std::vector<std::string> drivers = NativeNames();
                  drivers.insert(drivers.begin(), "");
                  return OpenSdl(std::move(drivers));
                }});
}

bool EndSdlAudio(BackendRegistry& registry, std::chrono::milliseconds bound) {
  std::string why;
  registry.MakeCurrent("Null", &why);
  return Owner().Drain(bound);
}

}  // namespace platform
