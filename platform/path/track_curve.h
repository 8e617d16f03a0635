#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace rp {

// How a distance outside [0, length] maps onto the curve.
enum class EndBehaviour { Loop, Reverse, Stop };

// The smooth path that the ball and the key ride. Build bakes a centripetal Catmull-Rom curve
// through every control point into a polyline with cumulative lengths, so the per-frame queries
// are a short look from the last place (a binary search when that misses) and an interpolation,
// with no allocation.
class TrackCurve {
 public:
  // Skips consecutive duplicate points (closer than 0.1 mm) and points with a NaN, infinite or
  // beyond-1e15 coordinate; on a closed curve a last point equal to the first is dropped as well,
  // as the join adds it back.
  // `closed` joins the last point back to the first.
  void Build(std::span<const glm::vec3> controlPoints, bool closed);
  float Length() const;
  bool IsClosed() const;
  // A NaN or infinite distance gives the start of the curve. No points gives the origin.
  glm::vec3 PositionAt(float distance, EndBehaviour end) const;
  // Turns local +Z onto the direction of travel, with local +Y as close to world +Y as it can be.
  // Where the path runs straight up or down, +Y carries on from the sloped stretch before it
  // (round the join on a closed curve); on a path that is vertical throughout, the key pitches as
  // if it had been facing world +Z. Passing over the vertical, +Y flips to stay on the upper side.
  // Fewer than two distinct points give the identity.
  glm::quat OrientationAt(float distance, EndBehaviour end) const;
  // Both of the above at one distance, with the place on the curve found once.
  struct Pose {
    glm::vec3 position;
    glm::quat rotation;
  };
  Pose PoseAt(float distance, EndBehaviour end) const;
  // Distance along the curve of the nearest point on the baked polyline. Costs one pass over
  // the samples, so call it when the path changes, not every frame.
  float NearestDistance(glm::vec3 worldPosition) const;

 private:
  struct Frame {
    glm::vec3 forward;
    glm::vec3 up;  // zero while the forward is too close to vertical to project world +Y
  };
  struct Place {
    size_t index;  // sample at or before the distance
    float t;       // fraction of the way to the next sample
  };
  // What slerp works out from a sample's rotation and the next one's alone, before it looks at the
  // fraction between them.
  struct Arc {
    glm::quat to;   // the next rotation, negated when that is the shorter way round
    float angle;    // between the two
    float sine;     // of the angle
    bool straight;  // so close that slerp mixes the components instead
  };

  void KeepUsablePoints(std::span<const glm::vec3> controlPoints);
  glm::vec3 ControlPoint(ptrdiff_t index) const;
  size_t SegmentCount() const;
  float EstimateSegmentLength(size_t segment) const;
  // The four control points around a segment, as the curve works them in double precision.
  std::array<glm::dvec3, 4> SegmentPoints(size_t segment) const;
  void BakeSamples();
  void AppendSample(glm::vec3 position);
  glm::vec3 SampleTangent(size_t index) const;
  void BakeFrames();
  void FillVerticalUps();
  void FillAroundLoop(size_t first);
  void FillAlongLine(size_t first);
  void BakeRotations();
  void BakeArcs();
  float MapDistance(float distance, EndBehaviour end) const;
  Place Locate(float distance) const;
  glm::vec3 PositionOf(Place place) const;
  glm::quat RotationOf(Place place) const;
  size_t SampleBefore(float distance) const;
  // The sample SampleBefore gives, when it lies within a few samples on from `from`.
  size_t LookOn(size_t from, float distance) const;
  static constexpr size_t kNotNear = static_cast<size_t>(-1);

  std::vector<glm::vec3> points_;
  std::vector<float> segmentEstimates_;
  std::vector<glm::vec3> samples_;
  std::vector<float> distances_;  // cumulative polyline length at each sample
  std::vector<Frame> frames_;
  std::vector<glm::quat> rotations_;
  std::vector<Arc> arcs_;  // from each sample to the next
  bool closed_ = false;
  mutable size_t lastPlaces_[2] = {0, 0};  // where the last lookups landed, see SampleBefore
  mutable size_t olderPlace_ = 0;          // which of the two a search replaces
};

}  // namespace rp
