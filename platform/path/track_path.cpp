#include "platform/path/track_path.h"

#include "platform/core/transform.h"

namespace rp {

const TrackCurve& TrackPath::Curve() const {
  if (!baked_) {
    worldPoints_.clear();
    for (const glm::vec3& p : points_) worldPoints_.push_back(transform().TransformPoint(p));
    curve_.Build(worldPoints_, closed_);
    baked_ = true;
  }
  return curve_;
}

void TrackPath::SetShape(std::vector<glm::vec3> points, bool closed) {
  points_ = std::move(points);
  closed_ = closed;
  OnFieldsChanged();
}

void TrackPath::OnFieldsChanged() {
  baked_ = false;
  Changed.Raise();
}

}  // namespace rp
