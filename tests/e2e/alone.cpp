#include "alone.h"

#include "captured_audio.h"

namespace e2e {

bool ZombieCame(Scene& s) {
  const Clip whoosh = DecodeSound(Scene::OriginalSfx("wsh"));
  const Clip out = s.Capture();
  // A whoosh comes at 0.7 of its file's level or more, as loud as anything
  // else in the scene but the player's own sounds; a zombie's footsteps and
  // strikes around it leave it a fit of 0.5 or more. A false alarm costs only
  // a game played again.
  const auto whooshes =
      SoundSearch(out, whoosh, 0, out.Frames()).All({.min_fit = 0.4, .min_level = 0.5}, whoosh.Frames());
  for (const Match& m : whooshes) {
    std::printf("[ whoosh   ] at %.2f s, level %.3f, fit %.3f\n", static_cast<double>(m.frame) / kRate, m.Level(),
                m.fit);
  }
  return !whooshes.empty();
}

void Report(const testing::TestPartResultArray& failures) {
  for (int i = 0; i < failures.size(); ++i) {
    const testing::TestPartResult& r = failures.GetTestPartResult(i);
    const char* file = r.file_name() != nullptr ? r.file_name() : "(unknown)";
    ADD_FAILURE_AT(file, r.line_number()) << r.message();
  }
}

}  // namespace e2e
