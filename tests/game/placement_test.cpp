// Where a positional sound is placed, and how the upkeep keeps chns.
#include <cmath>

#include "tests/game/game_fixture.h"

namespace {

struct PlaceCase {
  const char* what;
  float lx, ly, la;  // the listener
  float sx, sy;      // the source
  // Passed to Play and Place as the volume and the distance scale e.
  float v, e;
  // Expected pan is the sine of the bearing to the right; expected volume is v times exp(-distance
  // / e). The breath row gives 0.3 × exp(-50/50) = 0.1103638; the target row gives exp(-800/200) =
  // 0.0183156, and from heading 123 its bearing is -123, with a pan of sin(-123) = -0.8386706.
  float pan, vol;
};

class PlacementTest : public GameTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlacementTest, PlaysAtPanAndVolumeOfItsPlace) {
  const PlaceCase& c = GetParam();
  ears.x = c.lx;
  ears.y = c.ly;
  ears.a = c.la;
  TPos src;
  src.x = c.sx;
  src.y = c.sy;
  const Placement place = Place(Listener{&ears, 0}, src, c.v, c.e);
  EXPECT_NEAR(place.pan, c.pan, 1e-4) << c.what;
  EXPECT_NEAR(place.volume, c.vol, 1e-4) << c.what;

  platform::Sound snd;
  // Plays through the stage listener, which GameTest points at ears, so the channel must match
  // Place's result exactly.
  src.Play(&snd, c.v, c.e);
  ASSERT_EQ(pf.chans.size(), 1u);
  const FakeChannel& ch = pf.chans[0];
  EXPECT_EQ(ch.pan, place.pan) << c.what << ": Play sets the channel to the stage listener's placement, to the bit";
  EXPECT_EQ(ch.vol, place.volume) << c.what << ": Play sets the channel to the stage listener's placement, to the bit";
  ASSERT_EQ(ch.placements.size(), 1u) << c.what << ": placed once before it starts";
  // The first placement recorded for the channel carries the pan it ends with.
  EXPECT_EQ(ch.placements[0].first, ch.pan) << c.what << ": the pan is set before the volume";
  EXPECT_TRUE(ch.started) << c.what;
}

// A coordinate of a point 100 units out at 45 degrees, x and y both 100 × √0.5.
const float kR45 = 100.0f * static_cast<float>(std::sqrt(0.5));

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementTest,
    ::testing::Values(PlaceCase{"right of heading 0", 0, 0, 0, 0, 100, 1, 150, 1, std::exp(-100.0f / 150)},
                      PlaceCase{"left of heading 0", 0, 0, 0, 0, -100, 1, 150, -1, std::exp(-100.0f / 150)},
                      PlaceCase{"straight ahead", 0, 0, 0, 100, 0, 1, 200, 0, std::exp(-0.5f)},
                      PlaceCase{"straight behind sounds as ahead", 0, 0, 0, -100, 0, 1, 200, 0, std::exp(-0.5f)},
                      PlaceCase{"heading 90, source at -x is to the right", 0, 0, 90, -100, 0, 1, 200, 1,
                                std::exp(-0.5f)},
                      PlaceCase{"45 degrees to the right", 0, 0, 0, kR45, kR45, 1, 200, 0.70710677f, std::exp(-0.5f)},
                      PlaceCase{"the target's call from the start", 0, 0, 123, 800, 0, 1, 200, -0.8386706f, 0.0183156f},
                      PlaceCase{"a breath at 50 units", 10, 10, 0, 60, 10, 0.3f, 50, 0, 0.1103638f},
                      PlaceCase{"a source at distance e", 0, 0, 0, 0, 150, 1, 150, 1, 0.3678794f}));

TEST_F(GameTest, OwnFootstepsAreCentredAtFullVolume) {
  Startup();
  g.zmbs.clear();
  PlacePlayer(12.5f, -3, 33);
  g.plr->Stp();
  ASSERT_EQ(Footsteps(), 1);
  const FakeChannel& ch = pf.chans.back();
  EXPECT_EQ(ch.pan, 0.0f) << "a source on the listener is centred";
  // The player's own footsteps are placed as at a distance of 0.00001, and exp(-0.00001 / 150)
  // rounds to the float just under 1.
  EXPECT_EQ(ch.vol, 0.99999994f) << "exp(-0.00001 / 150) as a Float";
}

TEST_F(GameTest, TargetCallSweepsAcrossAsThePlayerTurns) {
  TPos tgt;
  tgt.x = 800;
  platform::Sound snd;
  snd.samples.assign(48000, 0);
  tgt.Play(&snd, 1, 200);
  for (float heading : {0.0f, 90.0f, 180.0f, 270.0f}) {
    ears.a = heading;
    Upkeep();
    // With the target straight along +x, the bearing is -heading: 90 pans fully left, and 270
    // fully right.
    EXPECT_NEAR(pf.chans[0].pan, std::sin(-heading * 3.14159265f / 180), 1e-5) << "heading " << heading;
  }
  // One placement when it starts and one for each of the four upkeeps: 5.
  EXPECT_EQ(pf.chans[0].placements.size(), 5u) << "placed at the start and at each of four upkeeps";
}

class UpkeepTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // Three silent sounds of 1000, 100 and 1000 ms at 48 samples a millisecond; the deque keeps
    // their addresses fixed as later ones are added, so the pointers Play holds stay valid.
    for (int ms : {1000, 100, 1000}) {
      auto& snd = sounds.emplace_back();
      snd.samples.assign(static_cast<std::size_t>(ms) * 48, 0);
    }
    src.x = 50;
  }
  std::shared_ptr<TChn> PlayEach(int i) { return src.Play(&sounds[i], 1, 200); }

  std::deque<platform::Sound> sounds;
  TPos src;
};

TEST_F(UpkeepTest, DropsAnEndedRecordAndPlacesTheOthers) {
  auto a = PlayEach(0), b = PlayEach(1), c = PlayEach(2);
  // After 200 ms only the 100 ms sound, b, has ended.
  pf.now += 200;  // only b's 100 ms sound has ended
  src.x = 60;
  Upkeep();
  ASSERT_EQ(g.chns.size(), 2u);
  EXPECT_EQ(g.chns.front(), a);
  EXPECT_EQ(g.chns.back(), c) << "the walk goes on past the removed record";
  EXPECT_EQ(pf.chans[a->c].placements.size(), 2u) << "a is placed afresh";
  EXPECT_EQ(pf.chans[c->c].placements.size(), 2u) << "c is placed afresh after b's removal";
  EXPECT_EQ(pf.chans[b->c].placements.size(), 1u) << "b is not placed again";
  EXPECT_EQ(pf.chans[b->c].stops, 1) << "b's channel is stopped, releasing it";
  EXPECT_EQ(pf.chans[a->c].stops + pf.chans[c->c].stops, 0);
  // The source moved to x 60 before the upkeep, so c's volume is exp(-60/200).
  EXPECT_NEAR(pf.chans[c->c].vol, std::exp(-60.0f / 200), 1e-6) << "placed for the source's new position";
}

TEST_F(UpkeepTest, DropsNeighbouringEndedRecordsInOnePass) {
  PlayEach(0);
  PlayEach(1);
  PlayEach(1);
  pf.now += 200;
  // Both 100 ms records have ended, and sit next to each other in chns.
  Upkeep();
  EXPECT_EQ(g.chns.size(), 1u) << "two ended records in a row are both dropped";
  // A second upkeep checks that the dropped channels are not stopped again.
  Upkeep();
  EXPECT_EQ(pf.chans[1].stops + pf.chans[2].stops, 2) << "each dropped record is stopped once";
}

TEST_F(UpkeepTest, RecordsOfSilentSoundsLeaveAtTheFirstUpkeep) {
  // A record for a null sound, then one for a real sound under the Null backend: neither ever
  // plays.
  src.Play(nullptr, 1, 200);
  pf.SetBackend("Null");
  PlayEach(0);
  ASSERT_EQ(g.chns.size(), 2u) << "Play returns a record even for a sound that never plays";
  Upkeep();
  EXPECT_TRUE(g.chns.empty()) << "a sound that failed to load, and any sound under Null, never plays";
}

}  // namespace
