#include "world_survey.h"

#include <algorithm>
#include <cmath>

namespace e2e {
namespace {

// A zombie walks for at most 5 s at a time and stands for at least 8 s
// between walks; its first walk starts at tm.
double LongestWalk(int from_start_ms, int seconds) {
  const double end = seconds * 1000.0;
  double walked = 0;
  for (double t = from_start_ms; t < end; t += 5000 + 8000) walked += std::min(5000.0, end - t);
  return walked / 1000 * 50 * 0.7;
}

// From (px, py) to the segment from the origin to (qx, qy).
double FromSegment(double px, double py, double qx, double qy) {
  const double along = std::clamp((px * qx + py * qy) / (qx * qx + qy * qy), 0.0, 1.0);
  return std::hypot(px - along * qx, py - along * qy);
}

}  // namespace

WorldGame::WorldGame(int world) {
  pf.now = world;
  SetWorld(&g);
  Startup();
}

Survey SurveyWorld(int world, int seconds) {
  const WorldGame w(world);
  const World& g = w.g;
  Survey s;
  s.heading = static_cast<int>(g.plr->a);
  const double deg = std::acos(-1.0) / 180;
  const double on_x = kOnWalk * std::cos(s.heading * deg), on_y = kOnWalk * std::sin(s.heading * deg);
  s.clearance = 1e9;
  s.least_x = 1e9;
  for (const auto& z : g.zmbs) {
    const double reach = LongestWalk(z->tm - g.startTime, seconds);
    for (double d = 0;; d = std::min(d + 1, reach)) {
      const double x = z->x + d * std::cos(z->a * deg), y = z->y + d * std::sin(z->a * deg);
      s.clearance = std::min({s.clearance, FromSegment(x, y, -kBackWalk, 0), FromSegment(x, y, on_x, on_y)});
      s.least_x = std::min(s.least_x, x);
      if (d == reach) break;
    }
  }
  return s;
}

}  // namespace e2e
