/*
 * Wraps the SDL platform so that each timed call stamps SteadyNanos into the shared Log: Escape
 * polls mark passes, and the timer, display, audio and sound loads mark start-up stages.
 * LoggedPlays stamps each plain play. With a peer opener, SetBackend opens the peer in place of an
 * SDL back end, loaded sounds are prepared on it, and LoggedPlays forwards to it. End writes the
 * log, then drops the peer.
 */
#include "bench/timing_platform.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/timing_log.h"

namespace bench {

TimingPlatform::TimingPlatform(PeerOpener openPeer) : openPeer_(std::move(openPeer)) {}

int TimingPlatform::KeyHits(int key) {
  // The loop asks for Escape once at the head of each pass, so each stamp here marks one pass.
  if (key == platform::kKeyEscape) Log().passes.push_back(SteadyNanos());
  return SdlPlatform::KeyHits(key);
}

platform::Timer* TimingPlatform::CreateTimer(int hz) {
  // The timer lays its grid from its creation, which is within this call.
  Log().timer = SteadyNanos();
  return SdlPlatform::CreateTimer(hz);
}

void TimingPlatform::End(int status) {
  if (const char* path = std::getenv("EARSHOT_TIMING_FILE")) Log().Write(path, status);
  // The peer is closed before the SDL end, which never returns.
  peer_.reset();
  SdlPlatform::End(status);
}

void TimingPlatform::OpenDisplay(int w, int h, int bpp, int hz, int flags) {
  Log().marks.emplace_back("display_asked", SteadyNanos());
  SdlPlatform::OpenDisplay(w, h, bpp, hz, flags);
  Log().marks.emplace_back("display_open", SteadyNanos());
}

void TimingPlatform::SetBackend(const char* name) {
  if (openPeer_) {
    std::string why;
    peer_ = openPeer_(&why);
    if (!peer_) std::fprintf(stderr, "earshot_timed: the peer's audio didn't open: %s\n", why.c_str());
  } else {
    SdlPlatform::SetBackend(name);
  }
  // Stamped whether the peer opened or not.
  Log().marks.emplace_back("audio_open", SteadyNanos());
}

const platform::Sound* TimingPlatform::LoadSound(const char* path, int flags) {
  const platform::Sound* snd = SdlPlatform::LoadSound(path, flags);
  if (peer_ && snd) peer_->Prepare(snd);
  Log().marks.emplace_back("sound_loaded", SteadyNanos());
  return snd;
}

void TimingPlatform::LoggedPlays::PlaySound(const platform::Sound* snd) {
  Log().plays.push_back(SteadyNanos());
  To().PlaySound(snd);
}

}  // namespace bench
