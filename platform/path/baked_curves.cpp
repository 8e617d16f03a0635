/*
 * Bakes curves from world points and reuses a recent one when the closed flag and every point
 * match exactly.
 */
#include "platform/path/baked_curves.h"

#include <algorithm>

namespace rp {

std::shared_ptr<const TrackCurve> BakeCurve(std::span<const glm::vec3> worldPoints, bool closed) {
  auto curve = std::make_shared<TrackCurve>();
  curve->Build(worldPoints, closed);
  return curve;
}

std::shared_ptr<const TrackCurve> BakedCurves::Get(std::span<const glm::vec3> worldPoints, bool closed) {
  const auto same = [&](const Entry& e) {
    return e.closed == closed && std::equal(e.points.begin(), e.points.end(), worldPoints.begin(), worldPoints.end());
  };
  if (auto it = std::find_if(recent_.begin(), recent_.end(), same); it != recent_.end()) {
    // Moves the match to the back and keeps the others in order: A B C D becomes A C D B.
    std::rotate(it, it + 1, recent_.end());
    return recent_.back().curve;
  }
  // The front was asked for longest ago; holders of its curve keep it alive.
  if (recent_.size() == kKept) recent_.erase(recent_.begin());
  recent_.push_back({{worldPoints.begin(), worldPoints.end()}, closed, BakeCurve(worldPoints, closed)});
  return recent_.back().curve;
}

}  // namespace rp
