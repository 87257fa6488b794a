// Who holds the output (OpenAL Soft style: one owner at a time, stated here):
// - The device, its opening, watching and closing: the output's owner thread
//   alone, for the whole life of the output (OutputOwner).
// - The mixer's game-side calls: the game thread; Mix: the device's thread.
// - While the output is away (not yet open, or lost) the owner stands in for
//   the device's thread: the game thread starts no sound then, so the owner
//   may end the sounds as the mixing would have.
// The game thread and the owner meet only in atomics: the state below, and
// the owner's word that a playing device went. Neither waits on the other.
#include "platform/audio/mixer_backend.h"

#include <atomic>
#include <utility>

namespace platform {
namespace {

enum State : int {
  kAway,      // the owner's: trying to open; the player not yet told
  kAwayTold,  // the owner's: still trying, and the player was told why it is silent
  kPlaying,   // the game thread's: the device mixes, and the owner only watches it
  kEnding,    // the owner's to close: the back end is gone
};

}  // namespace

struct MixerBackend::Output {
  Output(std::unique_ptr<OutputDevice> d, OutputOwner& o, NewsSink n, Millis r)
      : device(std::move(d)), owner(o), news(std::move(n)), retry(r) {}
  // Only where the owner itself went first (a test's): nothing may mix into
  // the freed mixer.
  ~Output() {
    if (device) device->Close();
  }

  Mixer mixer;
  std::unique_ptr<OutputDevice> device;  // the owner's
  OutputOwner& owner;
  NewsSink news;
  Millis retry;
  std::atomic<int> state{kAway};
  std::atomic<bool> lost{false};    // the owner's word to the game thread: the device went
  std::atomic<bool> opened{false};  // it opened once: silence from now on is a loss

  void Tell(OutputNews what, const std::string& why) const {
    if (news) news(what, why);
  }

  // The owner's jobs. Each output has one chain of them at a time (a try, the
  // next try or the watch), and the end's.
  static void Try(const std::shared_ptr<Output>& o) {
    if (o->state.load(std::memory_order_acquire) == kEnding) return o->Finish();
    std::string why;
    if (o->device->Open(&o->mixer, &why)) {
      o->opened.store(true, std::memory_order_relaxed);
      int s = o->state.load(std::memory_order_acquire);
      while (s == kAway || s == kAwayTold) {
        if (o->state.compare_exchange_weak(s, kPlaying, std::memory_order_acq_rel)) {
          // The game thread holds the mixer again; from here the owner only watches.
          if (s == kAwayTold) o->Tell(OutputNews::kBack, "");
          return o->owner.Post([o] { Watch(o); }, kWatch);
        }
      }
      return o->Finish();
    }
    int s = kAway;
    if (o->state.compare_exchange_strong(s, kAwayTold, std::memory_order_acq_rel)) {
      o->Tell(o->opened.load(std::memory_order_relaxed) ? OutputNews::kLost : OutputNews::kSilent, why);
    } else if (s == kEnding) {
      return o->Finish();
    }
    o->owner.Post([o] { Try(o); }, o->retry);
  }

  static void Watch(const std::shared_ptr<Output>& o) {
    const int s = o->state.load(std::memory_order_acquire);
    if (s == kEnding) return o->Finish();
    if (s != kPlaying) {
      // The game thread took up the loss and starts no sound any more.
      o->device->Close();
      o->mixer.EndAll();
      return Try(o);
    }
    if (!o->lost.load(std::memory_order_relaxed) && o->device->Lost()) o->lost.store(true, std::memory_order_release);
    o->owner.Post([o] { Watch(o); }, kWatch);
  }

  void Finish() {
    if (!device) return;
    device->Close();
    device.reset();
  }
};

MixerBackend::MixerBackend(std::unique_ptr<OutputDevice> out, OutputOwner& owner, NewsSink news, Millis retry)
    : out_(std::make_shared<Output>(std::move(out), owner, std::move(news), retry)),
      started_(std::chrono::steady_clock::now()) {
  owner.Post([o = out_] { Output::Try(o); });
}

MixerBackend::~MixerBackend() {
  out_->state.store(kEnding, std::memory_order_release);
  out_->owner.Post([o = out_] { o->Finish(); });
}

bool MixerBackend::Live() {
  Output& o = *out_;
  int s = o.state.load(std::memory_order_acquire);
  if (s == kPlaying) {
    if (!o.lost.load(std::memory_order_acquire)) return true;
    o.lost.store(false, std::memory_order_relaxed);
    o.state.store(kAway, std::memory_order_release);  // the owner's watch takes it from here
    return false;
  }
  // A first try that hangs (no device, a sound server stopped or hung) says
  // nothing itself. After a loss the player has heard the sound go, and a
  // slow try that opens is no news.
  if (s == kAway && !o.opened.load(std::memory_order_relaxed) &&
      std::chrono::steady_clock::now() - started_ > kPatience &&
      o.state.compare_exchange_strong(s, kAwayTold, std::memory_order_acq_rel)) {
    o.Tell(OutputNews::kSilent, "the audio output did not open within a second");
  }
  return false;
}

// Asked on the calls that start sounds or learn of their end, so a lost
// output is noticed within the tick the owner sees it go.
void MixerBackend::PlaySound(const Sound* snd) {
  if (Live()) out_->mixer.PlayPlain(snd);
}

Channel MixerBackend::AllocChannel() {
  Live();
  return out_->mixer.Alloc();
}

void MixerBackend::ChannelPan(Channel c, float pan) { out_->mixer.SetPan(c, pan); }

void MixerBackend::ChannelVolume(Channel c, float vol) { out_->mixer.SetVolume(c, vol); }

void MixerBackend::ChannelBehind(Channel c, float amount) { out_->mixer.SetBehind(c, amount); }

void MixerBackend::ChannelPlay(Channel c, const Sound* snd) {
  if (Live()) out_->mixer.Start(c, snd);
}

// Nothing plays while the output is away, whatever the mixer last heard.
int MixerBackend::ChannelPlaying(Channel c) { return Live() ? out_->mixer.Playing(c) : 0; }

void MixerBackend::StopChannel(Channel c) { out_->mixer.Stop(c); }

// The mixer keeps both across a lost output, so the output that opens next
// plays as paused and as loud as the game last asked.
void MixerBackend::PauseAll(bool on) { out_->mixer.SetPaused(on); }

void MixerBackend::MasterVolume(float vol) { out_->mixer.SetMaster(vol); }

void MixerBackend::StopAll() { out_->mixer.StopAll(); }

}  // namespace platform
