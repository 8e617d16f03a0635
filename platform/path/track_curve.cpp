#include "platform/path/track_curve.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rp {

namespace {

// Target gap between baked samples. A chord of length h strays at most h*h/(8R) from an arc of
// radius R, so 0.05 units keeps the position error under 1 mm on bends down to radius 0.3, and
// the baked length short by only about h*h/(24R*R) of the true arc length.
constexpr float kSampleSpacing = 0.05f;
// Long tracks spread this many samples out instead, to bound the memory a build takes.
constexpr double kMaxSamples = 131072.0;
// Short segments still get a few samples so their bends keep their shape.
constexpr double kMinStepsPerSegment = 4.0;
constexpr int kEstimateSteps = 16;
// Designer points closer than this are the same point.
constexpr float kSamePointDistance = 1e-4f;
// Past this, float positions are too coarse to be a track and lengths head for infinity.
constexpr float kFarthestCoordinate = 1e15f;
// How many samples past the last place a lookup tries before it searches.
constexpr size_t kLocateLookAhead = 3;
// Sine of the angle from vertical under which world +Y no longer says where up is.
constexpr float kVerticalSine = 1e-3f;

const glm::vec3 kWorldUp{0.0f, 1.0f, 0.0f};

bool IsUsable(glm::vec3 p) {
  for (int axis = 0; axis < 3; ++axis) {
    if (!std::isfinite(p[axis]) || std::abs(p[axis]) > kFarthestCoordinate) return false;
  }
  return true;
}

bool SamePoint(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < kSamePointDistance; }

// Centripetal knot gap: the square root of the chord, which keeps the curve free of cusps and
// self-loops where points bunch up.
double KnotGap(glm::dvec3 a, glm::dvec3 b) { return std::sqrt(glm::distance(a, b)); }

glm::dvec3 Blend(glm::dvec3 a, glm::dvec3 b, double ta, double tb, double t) {
  return (tb - t) / (tb - ta) * a + (t - ta) / (tb - ta) * b;
}

// A segment's control points with their centripetal knots, worked out once for every place along it.
struct Segment {
  glm::dvec3 p0, p1, p2, p3;
  double t1, t2, t3;
};

Segment SegmentThrough(const std::array<glm::dvec3, 4>& p) {
  const double t0 = 0.0;
  const double t1 = t0 + KnotGap(p[0], p[1]);
  const double t2 = t1 + KnotGap(p[1], p[2]);
  const double t3 = t2 + KnotGap(p[2], p[3]);
  return {p[0], p[1], p[2], p[3], t1, t2, t3};
}

// Barry-Goldman form of the centripetal Catmull-Rom segment from p1 (u = 0) to p2 (u = 1). Double
// precision keeps the knots apart when a tiny gap follows a huge one.
glm::vec3 CatmullRom(const Segment& s, double u) {
  const double t0 = 0.0;
  const double t = s.t1 + (s.t2 - s.t1) * u;
  const glm::dvec3 a1 = Blend(s.p0, s.p1, t0, s.t1, t);
  const glm::dvec3 a2 = Blend(s.p1, s.p2, s.t1, s.t2, t);
  const glm::dvec3 a3 = Blend(s.p2, s.p3, s.t2, s.t3, t);
  const glm::dvec3 b1 = Blend(a1, a2, t0, s.t2, t);
  const glm::dvec3 b2 = Blend(a2, a3, s.t1, s.t3, t);
  return glm::vec3(Blend(b1, b2, s.t1, s.t2, t));
}

double StepsFor(double estimate, double spacing) {
  const double ratio = std::ceil(estimate / spacing);
  if (!(ratio >= kMinStepsPerSegment)) return kMinStepsPerSegment;
  return std::min(ratio, kMaxSamples);
}

// World +Y with its part along `forward` removed, or zero when forward is close to vertical.
glm::vec3 FlattenedWorldUp(glm::vec3 forward) {
  const glm::vec3 up = kWorldUp - forward.y * forward;
  const float size = glm::length(up);
  return size < kVerticalSine ? glm::vec3(0.0f) : up / size;
}

// Up for a key pitched straight up or down from facing world +Z.
glm::vec3 PitchedUp(glm::vec3 forward) { return glm::vec3(0.0f, 0.0f, forward.y > 0.0f ? -1.0f : 1.0f); }

// `up` with its part along a near-vertical `forward` removed; the pitched up stands in when
// nothing is left of it.
glm::vec3 Reproject(glm::vec3 up, glm::vec3 forward) {
  glm::vec3 flat = up - glm::dot(up, forward) * forward;
  if (glm::length(flat) < kVerticalSine) {
    const glm::vec3 pitched = PitchedUp(forward);
    flat = pitched - glm::dot(pitched, forward) * forward;
  }
  return glm::normalize(flat);
}

glm::quat FrameRotation(glm::vec3 forward, glm::vec3 up) {
  const glm::vec3 right = glm::normalize(glm::cross(up, forward));
  return glm::normalize(glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward)));
}

float Wrap(float distance, float period) {
  const float r = std::fmod(distance, period);
  return r < 0.0f ? r + period : r;
}

}  // namespace

void TrackCurve::Build(std::span<const glm::vec3> controlPoints, bool closed) {
  closed_ = closed;
  KeepUsablePoints(controlPoints);
  BakeSamples();
  BakeFrames();
  FillVerticalUps();
  BakeRotations();
  BakeArcs();
}

float TrackCurve::Length() const { return distances_.empty() ? 0.0f : distances_.back(); }

bool TrackCurve::IsClosed() const { return closed_; }

glm::vec3 TrackCurve::PositionAt(float distance, EndBehaviour end) const {
  if (samples_.empty()) return glm::vec3(0.0f);
  if (samples_.size() == 1) return samples_[0];
  return PositionOf(Locate(MapDistance(distance, end)));
}

glm::quat TrackCurve::OrientationAt(float distance, EndBehaviour end) const {
  if (rotations_.size() < 2) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return RotationOf(Locate(MapDistance(distance, end)));
}

// A second lookup at the same distance lands where the first did, so one serves both.
TrackCurve::Pose TrackCurve::PoseAt(float distance, EndBehaviour end) const {
  if (rotations_.size() < 2) return {PositionAt(distance, end), OrientationAt(distance, end)};
  const Place place = Locate(MapDistance(distance, end));
  return {PositionOf(place), RotationOf(place)};
}

glm::vec3 TrackCurve::PositionOf(Place place) const {
  return glm::mix(samples_[place.index], samples_[place.index + 1], place.t);
}

// glm's slerp with what depends on the two rotations alone taken from the arc.
glm::quat TrackCurve::RotationOf(Place place) const {
  const glm::quat& from = rotations_[place.index];
  const Arc& arc = arcs_[place.index];
  const float a = place.t;
  if (arc.straight) {
    return glm::normalize(glm::quat(glm::mix(from.w, arc.to.w, a), glm::mix(from.x, arc.to.x, a),
                                    glm::mix(from.y, arc.to.y, a), glm::mix(from.z, arc.to.z, a)));
  }
  return glm::normalize((std::sin((1.0f - a) * arc.angle) * from + std::sin(a * arc.angle) * arc.to) / arc.sine);
}

float TrackCurve::NearestDistance(glm::vec3 worldPosition) const {
  if (samples_.size() < 2 || !IsUsable(worldPosition)) return 0.0f;
  float bestSquared = std::numeric_limits<float>::infinity();
  float best = 0.0f;
  for (size_t i = 0; i + 1 < samples_.size(); ++i) {
    const glm::vec3 a = samples_[i];
    const glm::vec3 ab = samples_[i + 1] - a;
    const float abSquared = glm::dot(ab, ab);
    const float along = abSquared > 0.0f ? glm::dot(worldPosition - a, ab) / abSquared : 0.0f;
    const float t = std::clamp(along, 0.0f, 1.0f);
    const glm::vec3 offset = worldPosition - (a + t * ab);
    const float squared = glm::dot(offset, offset);
    if (squared < bestSquared) {
      bestSquared = squared;
      best = glm::mix(distances_[i], distances_[i + 1], t);
    }
  }
  return best;
}

void TrackCurve::KeepUsablePoints(std::span<const glm::vec3> controlPoints) {
  points_.clear();
  for (const glm::vec3& p : controlPoints) {
    if (!IsUsable(p)) continue;
    if (!points_.empty() && SamePoint(points_.back(), p)) continue;
    points_.push_back(p);
  }
  if (closed_ && points_.size() > 1 && SamePoint(points_.front(), points_.back())) points_.pop_back();
}

// Open ends get a mirrored neighbour, so the curve leaves its first point heading at the second.
glm::vec3 TrackCurve::ControlPoint(ptrdiff_t index) const {
  const ptrdiff_t count = static_cast<ptrdiff_t>(points_.size());
  if (closed_) return points_[static_cast<size_t>((index % count + count) % count)];
  if (index < 0) return 2.0f * points_[0] - points_[1];
  if (index >= count) return 2.0f * points_[count - 1] - points_[count - 2];
  return points_[static_cast<size_t>(index)];
}

size_t TrackCurve::SegmentCount() const {
  if (points_.size() < 2) return 0;
  return closed_ ? points_.size() : points_.size() - 1;
}

std::array<glm::dvec3, 4> TrackCurve::SegmentPoints(size_t segment) const {
  const ptrdiff_t i = static_cast<ptrdiff_t>(segment);
  return {glm::dvec3(ControlPoint(i - 1)), glm::dvec3(ControlPoint(i)), glm::dvec3(ControlPoint(i + 1)),
          glm::dvec3(ControlPoint(i + 2))};
}

float TrackCurve::EstimateSegmentLength(size_t segment) const {
  const Segment curve = SegmentThrough(SegmentPoints(segment));
  float length = 0.0f;
  glm::vec3 previous = CatmullRom(curve, 0.0f);
  for (int step = 1; step <= kEstimateSteps; ++step) {
    const glm::vec3 next = CatmullRom(curve, static_cast<float>(step) / kEstimateSteps);
    length += glm::distance(previous, next);
    previous = next;
  }
  return length;
}

void TrackCurve::BakeSamples() {
  samples_.clear();
  distances_.clear();
  if (points_.size() == 1) AppendSample(points_[0]);
  const size_t segments = SegmentCount();
  if (segments == 0) return;
  segmentEstimates_.clear();
  segmentEstimates_.reserve(segments);
  double total = 0.0;
  for (size_t s = 0; s < segments; ++s) {
    segmentEstimates_.push_back(EstimateSegmentLength(s));
    total += segmentEstimates_.back();
  }
  const double spacing = std::max<double>(kSampleSpacing, total / kMaxSamples);
  // Sized once for every sample, so a long track is not copied as it grows.
  size_t count = 1;
  for (size_t s = 0; s < segments; ++s) count += static_cast<size_t>(StepsFor(segmentEstimates_[s], spacing));
  samples_.reserve(count);
  distances_.reserve(count);
  for (size_t s = 0; s < segments; ++s) {
    const int steps = static_cast<int>(StepsFor(segmentEstimates_[s], spacing));
    const Segment curve = SegmentThrough(SegmentPoints(s));
    for (int step = 0; step < steps; ++step) AppendSample(CatmullRom(curve, static_cast<float>(step) / steps));
  }
  AppendSample(closed_ ? samples_.front() : points_.back());
}

// Samples that land on the previous one add nothing and would leave a zero-length gap.
void TrackCurve::AppendSample(glm::vec3 position) {
  if (samples_.empty()) {
    samples_.push_back(position);
    distances_.push_back(0.0f);
    return;
  }
  if (position == samples_.back()) return;
  distances_.push_back(distances_.back() + glm::distance(samples_.back(), position));
  samples_.push_back(position);
}

// Central difference, with the join of a closed curve treated like any other sample. Where the
// path doubles back on itself the two sides cancel, so the step ahead is used instead.
glm::vec3 TrackCurve::SampleTangent(size_t index) const {
  const size_t last = samples_.size() - 1;
  const bool seam = closed_ && last >= 2 && (index == 0 || index == last);
  const size_t previous = seam ? last - 1 : (index > 0 ? index - 1 : index);
  const size_t next = seam ? 1 : (index < last ? index + 1 : index);
  const glm::vec3 central = samples_[next] - samples_[previous];
  const glm::vec3 step = next != index ? samples_[next] - samples_[index] : samples_[index] - samples_[previous];
  return glm::normalize(glm::length(central) < 0.5f * glm::length(step) ? step : central);
}

void TrackCurve::BakeFrames() {
  frames_.clear();
  if (samples_.size() < 2) return;
  frames_.reserve(samples_.size());
  for (size_t i = 0; i < samples_.size(); ++i) {
    const glm::vec3 forward = SampleTangent(i);
    frames_.push_back({forward, FlattenedWorldUp(forward)});
  }
}

// Vertical stretches borrow up from the nearest sloped sample before them, carried along sample
// by sample so it turns smoothly. A closed curve carries it on round the join; an open one that
// starts vertical borrows from the first sloped sample instead.
void TrackCurve::FillVerticalUps() {
  const auto hasUp = [](const Frame& f) { return f.up != glm::vec3(0.0f); };
  const auto known = std::find_if(frames_.begin(), frames_.end(), hasUp);
  if (known == frames_.end()) {
    for (Frame& f : frames_) f.up = Reproject(PitchedUp(f.forward), f.forward);
    return;
  }
  const size_t first = static_cast<size_t>(known - frames_.begin());
  if (closed_) {
    FillAroundLoop(first);
  } else {
    FillAlongLine(first);
  }
}

// The last sample of a closed curve is the first one again, so the cycle skips it.
void TrackCurve::FillAroundLoop(size_t first) {
  const size_t cycle = frames_.size() - 1;
  for (size_t step = 1; step < cycle; ++step) {
    Frame& frame = frames_[(first + step) % cycle];
    const Frame& before = frames_[(first + step - 1) % cycle];
    if (frame.up == glm::vec3(0.0f)) frame.up = Reproject(before.up, frame.forward);
  }
  frames_.back() = frames_.front();
}

void TrackCurve::FillAlongLine(size_t first) {
  for (size_t i = first; i > 0; --i) frames_[i - 1].up = Reproject(frames_[i].up, frames_[i - 1].forward);
  for (size_t i = first + 1; i < frames_.size(); ++i) {
    if (frames_[i].up == glm::vec3(0.0f)) frames_[i].up = Reproject(frames_[i - 1].up, frames_[i].forward);
  }
}

void TrackCurve::BakeRotations() {
  rotations_.clear();
  rotations_.reserve(frames_.size());
  for (const Frame& f : frames_) rotations_.push_back(FrameRotation(f.forward, f.up));
}

// The first steps of glm's slerp, in its order.
void TrackCurve::BakeArcs() {
  arcs_.clear();
  if (rotations_.size() < 2) return;
  arcs_.reserve(rotations_.size() - 1);
  for (size_t i = 0; i + 1 < rotations_.size(); ++i) {
    Arc arc{rotations_[i + 1], 0.0f, 0.0f, false};
    float cosine = glm::dot(rotations_[i], arc.to);
    if (cosine < 0.0f) {
      arc.to = -arc.to;
      cosine = -cosine;
    }
    arc.straight = cosine > 1.0f - glm::epsilon<float>();
    if (!arc.straight) {
      arc.angle = std::acos(cosine);
      arc.sine = std::sin(arc.angle);
    }
    arcs_.push_back(arc);
  }
}

float TrackCurve::MapDistance(float distance, EndBehaviour end) const {
  const float length = Length();
  if (!std::isfinite(distance) || length <= 0.0f) return 0.0f;
  if (end == EndBehaviour::Stop) return std::clamp(distance, 0.0f, length);
  if (end == EndBehaviour::Loop) return std::clamp(Wrap(distance, length), 0.0f, length);
  const float folded = Wrap(distance, 2.0f * length);
  return std::clamp(folded > length ? 2.0f * length - folded : folded, 0.0f, length);
}

// Riders move a sample or two a frame, so the search starts where a rider's last one ended and
// looks a few samples on before it falls back to a binary search.
TrackCurve::Place TrackCurve::Locate(float distance) const {
  const size_t index = SampleBefore(distance);
  const float gap = distances_[index + 1] - distances_[index];
  const float t = gap > 0.0f ? std::clamp((distance - distances_[index]) / gap, 0.0f, 1.0f) : 0.0f;
  return {index, t};
}

// The last sample at or before the distance (the first sample for one before the start), and never
// the very last sample. The ball and the key ride one shared curve, so the places of the last two
// lookups are kept: each rider looks on from its own, and a search replaces the older place.
size_t TrackCurve::SampleBefore(float distance) const {
  for (size_t& place : lastPlaces_) {
    if (const size_t found = LookOn(place, distance); found != kNotNear) return place = found;
  }
  const size_t last = distances_.size() - 2;
  const auto above = std::upper_bound(distances_.begin() + 1, distances_.end(), distance);
  const size_t found = std::min(static_cast<size_t>(above - distances_.begin()) - 1, last);
  lastPlaces_[olderPlace_] = found;
  olderPlace_ = 1 - olderPlace_;
  return found;
}

size_t TrackCurve::LookOn(size_t from, float distance) const {
  const size_t last = distances_.size() - 2;
  from = std::min(from, last);
  for (size_t i = from; i <= std::min(from + kLocateLookAhead, last); ++i) {
    const bool startsBefore = i == 0 || distances_[i] <= distance;
    if (!startsBefore) break;
    if (i == last || distances_[i + 1] > distance) return i;
  }
  return kNotNear;
}

}  // namespace rp
