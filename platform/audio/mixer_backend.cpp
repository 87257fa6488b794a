// Who holds the output: the game thread while it plays, a reopening thread of
// its own while it is away. Opening a device against a sound server that is
// gone or half started can block for long, and a pass may not wait, so the
// game thread only notices the loss and hands the output over; the hand-back
// is one atomic. The game thread starts no sound while the output is away, so
// the reopening thread, which mixes nothing, may end the sounds as the mixing
// thread would have. No lock anywhere: the game thread never waits for it.
#include "platform/audio/mixer_backend.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace platform {
namespace {

enum State : int {
  kPlaying,    // the game thread's; no reopening thread runs
  kAway,       // the reopening thread's
  kAbandoned,  // the reopening thread's to close and free: the back end is gone
};

// A try is waited out in slices, so an abandoned output is freed soon.
constexpr MixerBackend::Millis kSlice{20};

}  // namespace

struct MixerBackend::Output {
  Mixer mixer;
  std::unique_ptr<OutputDevice> device;
  Millis retry;
  std::atomic<int> state{kPlaying};

  // The reopening thread's whole life: what was playing ends, then a try
  // about every retry until one opens or the back end is gone.
  void Reopen() {
    device->Close();
    mixer.EndAll();
    bool told = false;
    for (;;) {
      std::string why;
      const bool opened = device->Open(&mixer, &why);
      int away = kAway;
      if (opened && state.compare_exchange_strong(away, kPlaying, std::memory_order_acq_rel)) {
        // The game thread owns it all again; nothing here may touch it now.
        if (told) std::fprintf(stderr, "earshot: sound is back: the audio output opened again\n");
        return;
      }
      if (state.load(std::memory_order_acquire) == kAbandoned) break;
      if (!told) {
        std::replace(why.begin(), why.end(), '\n', ' ');
        std::fprintf(stderr,
                     "earshot: running without sound: the audio output went away: %s; "
                     "trying to open it again every second\n",
                     why.c_str());
        told = true;
      }
      for (Millis waited{0}; waited < retry && state.load(std::memory_order_acquire) == kAway; waited += kSlice) {
        std::this_thread::sleep_for(kSlice);
      }
      if (state.load(std::memory_order_acquire) == kAbandoned) break;
    }
    device->Close();
    delete this;
  }
};

std::unique_ptr<MixerBackend> MixerBackend::Open(std::unique_ptr<OutputDevice> out, std::string* why, Millis retry) {
  auto output = std::make_unique<Output>();
  output->device = std::move(out);
  output->retry = retry;
  if (!output->device->Open(&output->mixer, why)) return nullptr;
  return std::unique_ptr<MixerBackend>(new MixerBackend(std::move(output)));
}

MixerBackend::MixerBackend(std::unique_ptr<Output> out) : out_(std::move(out)) {}

MixerBackend::~MixerBackend() {
  int away = kAway;
  if (out_->state.compare_exchange_strong(away, kAbandoned, std::memory_order_acq_rel)) {
    out_.release();  // the reopening thread frees it once its try returns
    return;
  }
  // The output stops calling the mixer before the mixer goes.
  out_->device->Close();
}

bool MixerBackend::Live() {
  Output& output = *out_;
  if (output.state.load(std::memory_order_acquire) != kPlaying) return false;
  if (!output.device->Lost()) return true;
  output.state.store(kAway, std::memory_order_release);
  std::thread([&output] { output.Reopen(); }).detach();
  return false;
}

// Asked on the calls that start sounds or learn of their end, so a lost
// output is noticed within the tick it goes.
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
