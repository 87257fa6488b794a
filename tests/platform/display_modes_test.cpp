/*
 * Checks two helpers of the SDL display: UsableModes, which filters and caps the display's list of
 * modes, and IsHeadless, which decides from the video driver's name and the SDL_VIDEODRIVER
 * setting whether there is a real display.
 */
#include "platform/sdl/sdl_display.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UsableModesTest, KeepsDeepEnoughModesInReportedOrder) {
  const std::vector<Mode> reported = {
      {1280, 1024, 32, 60}, {800, 600, 8, 60}, {1024, 768, 24, 75}, {640, 480, 15, 60}, {640, 480, 16, 0}};
  // Of the five modes, those at 32, 24 and 16 bits per pixel are kept in the order reported, and
  // the ones at 8 and 15 are dropped.
  const std::vector<Mode> usable = UsableModes(reported);
  ASSERT_EQ(usable.size(), 3u) << "modes below 16 bits per pixel are left out";
  EXPECT_EQ(usable[0].w, 1280) << "the display's order is kept";
  EXPECT_EQ(usable[1].w, 1024) << "the display's order is kept";
  EXPECT_EQ(usable[1].hz, 75) << "a mode keeps its own rate";
  EXPECT_EQ(usable[2].bpp, 16) << "16 bits per pixel is deep enough";
}

TEST(UsableModesTest, ListsAtMostTheFirst1024) {
  std::vector<Mode> reported;
  // Odd i gives 32 bits and even i gives 8, so the usable modes are i = 1, 3, 5 and so on. The
  // 1024th of them is i = 2047, with width 640 + 2047, which shows the filter runs before the cap.
  for (int i = 0; i < 3000; ++i) reported.push_back({640 + i, 480, i % 2 ? 32 : 8, 60});
  const std::vector<Mode> usable = UsableModes(reported);
  ASSERT_EQ(usable.size(), kMaxModes) << "the list is capped";
  EXPECT_EQ(usable.back().w, 640 + 2 * 1024 - 1) << "the cap counts usable modes, the first 1024 of them";
}

TEST(IsHeadlessTest, AStandInDriverIsNoDisplayUnlessAskedFor) {
  struct Case {
    const char* driver;
    const char* asked;
    bool headless;
  };
  // Only offscreen and dummy count as headless, and only while SDL_VIDEODRIVER does not name that
  // same driver; x11 and wayland never do.
  const Case cases[] = {{"x11", nullptr, false},          {"wayland", nullptr, false}, {"offscreen", nullptr, true},
                        {"dummy", nullptr, true},         {"dummy", "", true},         {"dummy", "dummy", false},
                        {"offscreen", "offscreen", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsHeadless(c.driver, c.asked), c.headless)
        << "driver " << c.driver << " with SDL_VIDEODRIVER " << (c.asked ? c.asked : "unset");
  }
}

}  // namespace
}  // namespace platform
