// The scenes' worlds, as the game's own start-up makes them.
#include <gtest/gtest.h>

#include "world_survey.h"
#include "worlds.h"

namespace e2e {
namespace {

// Whether, in the world, a zombie turns on a player who stands at the start
// for the seconds: its whoosh.
bool ZombieComesUponStandingPlayer(int world, int seconds) {
  WorldGame w(world);
  for (int tick = 0; tick < seconds * 50 && w.pf.Started(w.g.sndWsh).empty(); ++tick) {
    Pass();
    w.pf.now += w.pf.tickMs;
  }
  return !w.pf.Started(w.g.sndWsh).empty();
}

TEST(Worlds, TheQuietWorldKeepsItsZombiesOffThePlayersWays) {
  const Survey s = SurveyWorld(worlds::kAlone, worlds::kSceneSeconds);
  EXPECT_GE(s.clearance, 200) << "no zombie can come within 200 units of the player's ways";
  EXPECT_GT(s.least_x, 50) << "nor behind the start, where the shots go";
  EXPECT_EQ(s.heading, worlds::kAloneHeading) << "the player starts at the heading the scenes expect";
  EXPECT_FALSE(ZombieComesUponStandingPlayer(worlds::kAlone, worlds::kSceneSeconds));
}

// Worlds where a zombie does come upon the player: the survey must see each.
TEST(Worlds, TheSurveySeesAZombieThatComesUponThePlayer) {
  for (const int world : {115608, 115611, 115631, 115634}) {
    ASSERT_TRUE(ZombieComesUponStandingPlayer(world, worlds::kSceneSeconds)) << world;
    EXPECT_LT(SurveyWorld(world, worlds::kSceneSeconds).clearance, 70) << world;
  }
}

TEST(Worlds, TheStrikingWorldEndsAStandingPlayersGameByThreeStrikes) {
  WorldGame w(worlds::kStruck);
  int status = -1;
  try {
    for (int tick = 0; tick < worlds::kSceneSeconds * 50; ++tick) {
      Pass();
      w.pf.now += w.pf.tickMs;
    }
  } catch (const ProcessEnded& end) {
    status = end.status;
  }
  ASSERT_EQ(status, 0) << "the game ends within a scene's time, normally";
  const auto strikes = w.pf.Started(w.g.sndPch);
  ASSERT_EQ(strikes.size(), 3u) << "by three strikes";
  EXPECT_EQ(strikes.back()->startedAt - worlds::kStruck, worlds::kStruckEndsMs) << "the last at the time named";
  EXPECT_EQ(w.pf.endedAt - strikes.back()->startedAt, 7000) << "then the pause";
}

}  // namespace
}  // namespace e2e
