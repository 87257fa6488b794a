// The listening tour that players learn the sounds from: every sound of the
// bank, whole and at its own level, each after its spoken name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "captured_audio.h"
#include "scene.h"

namespace e2e {
namespace {

// The order in which a player meets them: their own doings first, the
// zombies next, the end last.
std::vector<std::string> TourOrder() {
  std::vector<std::string> files;
  for (int i = 1; i <= 8; ++i) files.push_back("stp" + std::to_string(i));
  files.insert(files.end(), {"lck", "sht", "dry", "brt1", "brt2", "brt3", "wsh", "pch", "drp", "exp"});
  return files;
}

// Seconds of from..to that are more than a faint noise.
double Heard(const Clip& c, std::size_t from, std::size_t to) {
  constexpr std::size_t kBlock = kRate / 100;
  std::size_t loud = 0;
  for (std::size_t at = from; at + kBlock <= to; at += kBlock) {
    double e = 0;
    for (std::size_t i = at; i < at + kBlock; ++i) e += static_cast<double>(c.left[i]) * c.left[i];
    loud += std::sqrt(e / kBlock) > 0.01;
  }
  return static_cast<double>(loud * kBlock) / kRate;
}

TEST(ListeningTour, EverySoundPlaysWholeAfterItsSpokenName) {
  const Clip tour = DecodeSound(EARSHOT_TOUR);
  ASSERT_GT(tour.Frames(), 0u);
  constexpr std::size_t kLongestStop = 12 * kRate;  // a name, the pauses, and the sound
  constexpr double kShortestName = 0.2;             // seconds: "2" is a name, of the second kind
  std::size_t end = 0;                              // of the previous sound
  for (const std::string& file : TourOrder()) {
    const Clip sound = DecodeSound(Scene::OriginalSfx(file));
    constexpr Bound kWhole{.min_fit = 0.93, .min_level = 0.5};
    const auto found = SoundSearch(tour, sound, end, end + kLongestStop).All(kWhole, sound.Frames());
    ASSERT_FALSE(found.empty()) << file << " plays whole and alone within 12 s of the sound before it " << kWhole;
    const Match& m = found.front();
    // Encoded once more, a noisy sound (a breath, the whoosh) keeps its
    // spectrum better than its waveform: 0.92 of its level and a fit of 0.96
    // in ours, where the others keep 0.99 and more.
    EXPECT_NEAR(m.Level(), 1.0, 0.15) << file << " plays at its own level";
    const double name = Heard(tour, end, m.frame);
    EXPECT_GT(name, kShortestName) << "a name is spoken before " << file;
    std::printf("[ measured ] %s at %.2f s, level %.3f, fit %.4f, after %.2f s of name\n", file.c_str(),
                static_cast<double>(m.frame) / kRate, m.Level(), m.fit, name);
    end = m.frame + sound.Frames();
  }
  EXPECT_LT(tour.Frames() - end, 2u * kRate) << "the tour ends with its last sound";
}

}  // namespace
}  // namespace e2e
