#include "sound/placement.h"

#include <algorithm>
#include <cmath>

#include "sound/degrees.h"
#include "sound/tpos.h"

Placement Place(const Listener& listener, const TPos& source, float v, float e) {
  const TPos& pose = *listener.pose;
  // The listener's left-hand vector, (sin a, -cos a): along it lies the way
  // from the source back to a listener who hears it on the right.
  const float leftX = static_cast<float>(Sin(pose.a));
  const float leftY = static_cast<float>(-Cos(pose.a));
  // From the source to the listener.
  const float dx = pose.x - source.x;
  const float dy = pose.y - source.y;
  double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  // A source on the listener itself (the player's own footsteps) is centred.
  if (distance == 0) distance = 0.00001f;
  Placement place;
  place.pan = static_cast<float>((double{leftX} * dx + double{leftY} * dy) / distance);
  const float gain = static_cast<float>(std::exp(-distance / e));
  place.volume = static_cast<float>(double{gain} * v);
  // How far behind: the part of the way to the source that points back,
  // 0 abeam and 1 straight behind, so the cue grows smoothly as a sound
  // comes round.
  const float behind = static_cast<float>(std::max(0.0, (double{leftX} * dy - double{leftY} * dx) / distance));
  place.behind = listener.cue ? behind : 0.0f;
  return place;
}
