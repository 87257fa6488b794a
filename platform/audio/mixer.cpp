// The mixer's inside. The game thread and the audio thread share one array of
// per-channel atomics, and a bitmap of fresh starts, and nothing else:
//
//   game -> audio: pan, volume, the behind cue's amount, the sound, the number
//                  of the latest start and the number of the start that a
//                  stop cancelled; and for the whole mix, the pause and the
//                  master volume;
//   audio -> game: the number of the latest start whose last sample was mixed.
//
// A start is published by storing its number with release after the sound;
// the audio thread picks it up with acquire at the head of a block, so the
// sound's samples and the placement set before the start are seen. The
// free list and the record of plain plays belong to the game thread alone.
#include "platform/audio/mixer.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

struct Gains {
  float l = 0, r = 0;
};

// The near side keeps the full volume; the far side falls linearly with pan.
Gains PanLaw(float vol, float pan) { return {vol * std::min(1.0f, 1.0f - pan), vol * std::min(1.0f, 1.0f + pan)}; }

// Written by the game thread, except `ended`.
struct Shared {
  std::atomic<float> pan{0.0f};
  std::atomic<float> vol{1.0f};
  std::atomic<float> behind{0.0f};
  std::atomic<const Sound*> snd{nullptr};
  std::atomic<uint32_t> start{0};  // number of the latest start; 0: never started
  std::atomic<uint32_t> stop{0};   // number of the start that the latest stop cancelled
  std::atomic<uint32_t> ended{0};  // audio thread: the start whose last sample was mixed
};

// The behind cue's amount for a sound: none for one without a dark copy.
float Behind(const Shared& sh, const Sound& snd) {
  return snd.dark.empty() ? 0.0f : sh.behind.load(std::memory_order_relaxed);
}

// A channel as the game holds it is its place in the array and the life of
// that place, so that a stale stop or start, made for an earlier life of the
// place, has no effect on the sound that holds it now. The lives run through
// 2^19 - 1 numbers before one comes again, and with the free ring a place
// comes back only after every other one: billions of allocations apart.
constexpr int kPlaceBits = 12;
static_assert(kMaxChannels < (1 << kPlaceBits), "a place fits its bits");
constexpr uint32_t kLives = uint32_t{1} << (31 - kPlaceBits);  // handles stay positive ints

int Place(Channel c) { return c & ((1 << kPlaceBits) - 1); }
uint32_t Life(Channel c) { return static_cast<uint32_t>(c) >> kPlaceBits; }
Channel Handle(int place, uint32_t life) { return static_cast<Channel>(life << kPlaceBits) | place; }

// The game thread's own view of a channel.
struct Owner {
  bool allocated = false;
  bool started = false;
  const Sound* snd = nullptr;
  uint32_t start = 0;  // kept across allocations, so numbers never repeat
  uint32_t life = 0;   // of the place's current or latest allocation; 0: never allocated
};

// The audio thread's own view of a channel.
struct Voice {
  uint32_t start = 0;
  const Sound* snd = nullptr;
  std::size_t pos = 0;
  Gains gain;        // applied at the end of the previous block
  float behind = 0;  // the behind cue's amount, likewise
  bool active = false;
};

constexpr float kSampleScale = 1.0f / 32768.0f;

// The hot loop: n frames of a mono or stereo sound added into the planar
// block, the gains running from `from` by (dl, dr) a frame, so frame i gets
// from + d * (i + 1). The frame index is an int, which converts to float in
// vector registers. With kBehind, each frame is first faded towards the dark
// copy by the behind cue's amount, which runs from bFrom by db a frame in the
// same way; without it, the dark copy is not read at all, so a sound ahead
// costs and sounds exactly as it would with no cue.
template <int kChannels, bool kBehind>
[[gnu::always_inline]] inline void Paint(const int16_t* __restrict src, const int16_t* __restrict dark, int n,
                                         Gains from, float dl, float dr, float bFrom, float db, float* __restrict l,
                                         float* __restrict r) {
  constexpr int kRight = kChannels - 1;
  for (int i = 0; i < n; ++i) {
    const float k = static_cast<float>(i + 1);
    float xl = src[kChannels * i] * kSampleScale;
    float xr = src[kChannels * i + kRight] * kSampleScale;
    if constexpr (kBehind) {
      const float b = bFrom + db * k;
      xl += b * (dark[kChannels * i] * kSampleScale - xl);
      xr += b * (dark[kChannels * i + kRight] * kSampleScale - xr);
    }
    l[i] += xl * (from.l + dl * k);
    r[i] += xr * (from.r + dr * k);
  }
}

template <int kChannels>
[[gnu::always_inline]] inline void PaintSound(const int16_t* src, const int16_t* dark, int n, Gains from, float dl,
                                              float dr, float bFrom, float db, float* l, float* r) {
  if (bFrom == 0 && db == 0) {
    Paint<kChannels, false>(src, dark, n, from, dl, dr, 0, 0, l, r);
  } else {
    Paint<kChannels, true>(src, dark, n, from, dl, dr, bFrom, db, l, r);
  }
}

// The loops for one kind of sound, as the processor runs them best. Where it
// has AVX2 they run twice as wide, which pays for the behind cue's second
// stream. AVX2 brings no fused multiply-add, so each frame takes the same
// operations in the same order: every processor mixes the same samples. The
// choice is made once, by the mixer, rather than by the dynamic loader's
// indirect functions, which ThreadSanitizer can't run.
using PaintFn = void (*)(const int16_t* src, const int16_t* dark, int n, Gains from, float dl, float dr, float bFrom,
                         float db, float* l, float* r);

template <int kChannels>
void PaintNarrow(const int16_t* src, const int16_t* dark, int n, Gains from, float dl, float dr, float bFrom, float db,
                 float* l, float* r) {
  PaintSound<kChannels>(src, dark, n, from, dl, dr, bFrom, db, l, r);
}

#if defined(__x86_64__)
template <int kChannels>
[[gnu::target("avx2")]] void PaintWide(const int16_t* src, const int16_t* dark, int n, Gains from, float dl, float dr,
                                       float bFrom, float db, float* l, float* r) {
  PaintSound<kChannels>(src, dark, n, from, dl, dr, bFrom, db, l, r);
}
#endif

// Indexed by the sound's samples a frame, less one.
struct Painters {
  PaintFn paint[2] = {PaintNarrow<1>, PaintNarrow<2>};
  Painters() {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) paint[0] = PaintWide<1>, paint[1] = PaintWide<2>;
#endif
  }
};

}  // namespace

struct Mixer::Impl {
  Shared shared[kMaxChannels];
  Owner owner[kMaxChannels];
  Voice voice[kMaxChannels];

  // Free channels in a ring, taken from the head and returned at the tail: a
  // released place is reused as late as possible, so a fade-out is finished
  // long before its place plays again, and a place's lives come round slowly.
  int ring[kMaxChannels];
  int head = 0, count = kMaxChannels;

  std::vector<Channel> plain;  // channels of PlayPlain, reaped once ended

  // So a block costs what plays, not what could: the game thread flags every
  // start here after publishing it, and the audio thread moves the flags
  // into `live`, its own set of channels to visit, which it thins as voices
  // fall silent. One bit a channel, in channel order, so the sum is formed
  // in the same order as over the whole array.
  static constexpr int kWords = (kMaxChannels + 63) / 64;
  std::atomic<uint64_t> started[kWords] = {};
  uint64_t live[kWords] = {};

  float left[kBlockFrames];
  float right[kBlockFrames];

  // The whole mix's gain: the game thread's master volume, or 0 while
  // paused. The audio thread ramps from the gain it last applied.
  std::atomic<bool> paused{false};
  std::atomic<float> master{1.0f};
  float applied = 1.0f;

  const Painters painters;

  Impl() {
    for (int i = 0; i < kMaxChannels; ++i) ring[i] = i;
    plain.reserve(kMaxChannels);
  }

  // The place of a channel that is allocated in the life the handle names;
  // -1 for any other handle.
  int Owned(Channel c) const {
    if (c < 0 || Place(c) >= kMaxChannels) return -1;
    const Owner& o = owner[Place(c)];
    return o.allocated && o.life == Life(c) ? Place(c) : -1;
  }

  bool Playing(Channel c) const {
    const int p = Owned(c);
    if (p < 0) return false;
    const Owner& o = owner[p];
    return o.started && o.snd && shared[p].ended.load(std::memory_order_acquire) != o.start;
  }

  void Release(int p) {
    Owner& o = owner[p];
    if (o.started) shared[p].stop.store(o.start, std::memory_order_release);
    o.allocated = false;
    ring[(head + count) % kMaxChannels] = p;
    ++count;
  }

  // Plain plays are released here, on the game thread, since only it may
  // touch the free list.
  void Reap() {
    for (std::size_t i = 0; i < plain.size();) {
      const int p = Owned(plain[i]);
      if (p >= 0 && Playing(plain[i])) {
        ++i;
        continue;
      }
      if (p >= 0) Release(p);
      plain[i] = plain.back();
      plain.pop_back();
    }
  }

  void MixBlock(float* out, std::size_t frames);
  void MixVoice(Shared& sh, Voice& v, std::size_t frames);
};

void Mixer::Impl::MixVoice(Shared& sh, Voice& v, std::size_t frames) {
  // The stop is read before the start: a stop names a start that was
  // published before it, so a stop seen here is never newer than the start.
  const uint32_t stop = sh.stop.load(std::memory_order_acquire);
  const uint32_t start = sh.start.load(std::memory_order_acquire);
  if (start != v.start) {
    v.start = start;
    v.snd = sh.snd.load(std::memory_order_acquire);
    v.pos = 0;
    // A new sound takes the channel's placement from its first sample.
    v.gain = PanLaw(sh.vol.load(std::memory_order_relaxed), sh.pan.load(std::memory_order_relaxed));
    v.behind = v.snd ? Behind(sh, *v.snd) : 0;
    // A sound stopped before its first block is never heard at all.
    v.active = v.snd != nullptr && stop != start;
    if (!v.snd) sh.ended.store(start, std::memory_order_release);
  }
  if (!v.active) return;

  // A stopped sound fades to silence across this block rather than clicking.
  const bool stopping = stop == v.start;
  const Gains to =
      stopping ? Gains{} : PanLaw(sh.vol.load(std::memory_order_relaxed), sh.pan.load(std::memory_order_relaxed));
  const Gains from = v.gain;
  const float dl = (to.l - from.l) / static_cast<float>(frames);
  const float dr = (to.r - from.r) / static_cast<float>(frames);
  // A stopped sound fades out as dark as it was.
  const float behind = stopping ? v.behind : Behind(sh, *v.snd);
  const float db = (behind - v.behind) / static_cast<float>(frames);

  const Sound& s = *v.snd;
  const std::size_t total = s.Frames();
  const std::size_t n = std::min(frames, total - std::min(total, v.pos));
  const std::size_t width = s.channels == 2 ? 2 : 1;
  const int16_t* dark = s.dark.empty() ? nullptr : s.dark.data() + width * v.pos;
  painters.paint[width - 1](s.samples.data() + width * v.pos, dark, static_cast<int>(n), from, dl, dr, v.behind, db,
                            left, right);
  v.pos += n;
  v.gain = to;
  v.behind = behind;

  if (stopping) {
    v.active = false;
  } else if (v.pos >= total) {
    v.active = false;
    sh.ended.store(v.start, std::memory_order_release);
  }
}

void Mixer::Impl::MixBlock(float* out, std::size_t frames) {
  const bool hold = paused.load(std::memory_order_relaxed);
  const float from = applied;
  const float to = hold ? 0.0f : master.load(std::memory_order_relaxed);
  applied = to;
  // Faded out: no voice moves, so each goes on from the very sample where
  // the fade left it. Starts and stops wait in the shared state meanwhile.
  if (hold && from == 0.0f) {
    std::fill(out, out + 2 * frames, 0.0f);
    return;
  }
  std::fill(left, left + frames, 0.0f);
  std::fill(right, right + frames, 0.0f);
  for (int w = 0; w < kWords; ++w) {
    if (started[w].load(std::memory_order_relaxed) != 0) {
      live[w] |= started[w].exchange(0, std::memory_order_acquire);
    }
    for (uint64_t bits = live[w]; bits != 0; bits &= bits - 1) {
      const int c = 64 * w + std::countr_zero(bits);
      MixVoice(shared[c], voice[c], frames);
      if (!voice[c].active) live[w] &= ~(uint64_t{1} << (c % 64));
    }
  }
  // At a steady gain of 1 every frame is multiplied by exactly 1: the mix
  // is the voices' sum to the bit.
  const float step = (to - from) / static_cast<float>(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    const float gain = from + step * static_cast<float>(i + 1);
    out[2 * i] = left[i] * gain;
    out[2 * i + 1] = right[i] * gain;
  }
}

Mixer::Mixer() : impl_(new Impl) {}

Mixer::~Mixer() { delete impl_; }

Channel Mixer::Alloc() {
  Impl& m = *impl_;
  m.Reap();
  if (m.count == 0) return kNoChannel;
  const int p = m.ring[m.head];
  m.head = (m.head + 1) % kMaxChannels;
  --m.count;
  Owner& o = m.owner[p];
  o.allocated = true;
  o.started = false;
  o.snd = nullptr;
  o.life = o.life + 1 < kLives ? o.life + 1 : 1;
  m.shared[p].pan.store(0.0f, std::memory_order_relaxed);
  m.shared[p].vol.store(1.0f, std::memory_order_relaxed);
  m.shared[p].behind.store(0.0f, std::memory_order_relaxed);
  return Handle(p, o.life);
}

void Mixer::SetPan(Channel c, float pan) {
  if (const int p = impl_->Owned(c); p >= 0) impl_->shared[p].pan.store(pan, std::memory_order_relaxed);
}

void Mixer::SetVolume(Channel c, float vol) {
  if (const int p = impl_->Owned(c); p >= 0) impl_->shared[p].vol.store(vol, std::memory_order_relaxed);
}

void Mixer::SetBehind(Channel c, float amount) {
  if (const int p = impl_->Owned(c); p >= 0) impl_->shared[p].behind.store(amount, std::memory_order_relaxed);
}

void Mixer::Start(Channel c, const Sound* snd) {
  Impl& m = *impl_;
  const int p = m.Owned(c);
  if (p < 0) return;
  Owner& o = m.owner[p];
  o.started = true;
  o.snd = snd;
  if (++o.start == 0) ++o.start;  // 0 means "never started"
  m.shared[p].snd.store(snd, std::memory_order_release);
  m.shared[p].start.store(o.start, std::memory_order_release);
  m.started[p / 64].fetch_or(uint64_t{1} << (p % 64), std::memory_order_release);
}

int Mixer::Playing(Channel c) { return impl_->Playing(c) ? 1 : 0; }

void Mixer::Stop(Channel c) {
  if (const int p = impl_->Owned(c); p >= 0) impl_->Release(p);
}

void Mixer::PlayPlain(const Sound* snd) {
  if (!snd) return;
  const Channel c = Alloc();
  if (c == kNoChannel) return;
  impl_->plain.push_back(c);
  Start(c, snd);
}

void Mixer::SetPaused(bool on) { impl_->paused.store(on, std::memory_order_relaxed); }

void Mixer::SetMaster(float vol) { impl_->master.store(vol, std::memory_order_relaxed); }

void Mixer::StopAll() {
  Impl& m = *impl_;
  for (int p = 0; p < kMaxChannels; ++p) {
    if (m.owner[p].allocated) m.Release(p);
  }
  m.plain.clear();
}

void Mixer::EndAll() {
  Impl& m = *impl_;
  // Starts not yet taken up are taken up as ended, so that none of them
  // begins on the next output after the game has heard that it ended.
  for (auto& word : m.started) word.store(0, std::memory_order_relaxed);
  std::fill(std::begin(m.live), std::end(m.live), uint64_t{0});
  for (int p = 0; p < kMaxChannels; ++p) {
    const uint32_t start = m.shared[p].start.load(std::memory_order_relaxed);
    m.voice[p].start = start;
    m.voice[p].active = false;
    m.shared[p].ended.store(start, std::memory_order_release);
  }
}

void Mixer::Mix(float* out, std::size_t frames) {
  // Ramps run across blocks of kBlockFrames whatever the caller asks for.
  while (frames > 0) {
    const std::size_t n = std::min<std::size_t>(frames, kBlockFrames);
    impl_->MixBlock(out, n);
    out += 2 * n;
    frames -= n;
  }
}

}  // namespace platform
