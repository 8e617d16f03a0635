/*
 * Keeps the baked curve as a lazy cache that queries fill through Curve() and every change of
 * fields empties.
 */
#include "platform/path/track_path.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/path/baked_curves.h"

namespace rp {

const TrackCurve& TrackPath::Curve() const {
  if (!curve_) {
    worldPoints_.clear();
    for (const glm::vec3& p : points_) worldPoints_.push_back(transform().TransformPoint(p));
    Engine* engine = object().world().engine();
    // With no engine there is no service to share through, so the path bakes its own.
    curve_ = engine ? engine->Service<BakedCurves>().Get(worldPoints_, closed_) : BakeCurve(worldPoints_, closed_);
  }
  return *curve_;
}

std::shared_ptr<const TrackCurve> TrackPath::SharedCurve() const {
  // Called for its side effect: curve_ may be null until this fills it.
  Curve();
  return curve_;
}

void TrackPath::SetShape(std::vector<glm::vec3> points, bool closed) {
  points_ = std::move(points);
  closed_ = closed;
  OnFieldsChanged();
}

void TrackPath::OnFieldsChanged() {
  // Reset comes before the signal, so a listener that queries the path gets the new shape.
  curve_.reset();
  Changed.Raise();
}

}  // namespace rp
