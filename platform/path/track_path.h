#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "platform/path/track_curve.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A track that the ball and keys ride: a smooth curve through the designer's points, given in
// the object's local space and baked in world space when first used after a change; tracks with
// the same world points share one baked curve (BakedCurves).
class TrackPath : public Component {
 public:
  glm::vec3 PositionAt(float distance, EndBehaviour end) const { return Curve().PositionAt(distance, end); }
  glm::quat OrientationAt(float distance, EndBehaviour end) const { return Curve().OrientationAt(distance, end); }
  TrackCurve::Pose PoseAt(float distance, EndBehaviour end) const { return Curve().PoseAt(distance, end); }
  float NearestDistance(glm::vec3 worldPosition) const { return Curve().NearestDistance(worldPosition); }
  bool IsClosed() const { return closed_; }
  float Length() const { return Curve().Length(); }

  // The curve in use, baked if need be; a new one after every change of shape.
  std::shared_ptr<const TrackCurve> SharedCurve() const;

  const std::vector<glm::vec3>& points() const { return points_; }
  // Changing the shape rebakes the curve and raises Changed.
  void SetShape(std::vector<glm::vec3> points, bool closed);
  Signal<> Changed;

  void OnFieldsChanged() override;

  static void Describe(Describer<TrackPath>& d) {
    d.Doc("The curve a ball or key rides: smooth through `points`, measured by distance along it.")
        .Field("points", &TrackPath::points_, "control points in the object's local space, in order of travel")
        .Field("closed", &TrackPath::closed_, "joins the last point back to the first");
  }

 private:
  const TrackCurve& Curve() const;

  std::vector<glm::vec3> points_;
  bool closed_ = false;
  mutable std::shared_ptr<const TrackCurve> curve_;  // baked on first use after a change
  mutable std::vector<glm::vec3> worldPoints_;
};

}  // namespace rp
