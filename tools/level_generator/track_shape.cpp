#include "tools/level_generator/track_shape.h"

#include <algorithm>
#include <cmath>

namespace rp::levelgen {

uint64_t Random::Next() {
  // splitmix64: small, fast and fully specified.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float Random::Uniform(float low, float high) {
  const double unit = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
  return low + static_cast<float>(unit) * (high - low);
}

int Random::Between(int low, int high) {
  return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low + 1));
}

namespace {

constexpr float kStep = 4.0f;  // distance between control points
constexpr float kPi = 3.14159265f;

// Lays segments point by point: a heading in the ground plane and a height that eases between
// levels, so climbs and drops start and end gently.
class Turtle {
 public:
  explicit Turtle(std::vector<glm::vec3>& points) : points_(points) { points_.push_back(position_); }

  float travelled() const { return travelled_; }
  float heading() const { return heading_; }

  // `turn` in radians over `length`, the height rising by `climb`.
  void Segment(float length, float turn, float climb) {
    const int steps = std::max(1, static_cast<int>(std::round(length / kStep)));
    const float startHeight = position_.y;
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      heading_ += turn / static_cast<float>(steps);
      const float step = length / static_cast<float>(steps);
      position_.x += std::sin(heading_) * step;
      position_.z += std::cos(heading_) * step;
      position_.y = startHeight + climb * (t * t * (3.0f - 2.0f * t));
      points_.push_back(position_);
      travelled_ += step;
    }
  }
  float height() const { return position_.y; }

 private:
  std::vector<glm::vec3>& points_;
  glm::vec3 position_{0.0f};
  float heading_ = 0.0f;  // radians from +z towards +x
  float travelled_ = 0.0f;
};

bool Has(const Recipe& recipe, const char* idea) { return recipe.ideas.count(idea) > 0; }

// A bend that turns back towards +z once the track points too far aside, so the track never runs
// back into itself.
float BendSign(const Turtle& turtle, Random& random) {
  if (turtle.heading() > 0.9f) return -1.0f;
  if (turtle.heading() < -0.9f) return 1.0f;
  return random.Chance(0.5f) ? 1.0f : -1.0f;
}

void LayOneShape(const Recipe& recipe, Random& random, Turtle& turtle, bool& looped) {
  std::vector<int> shapes = {0};
  if (Has(recipe, "curves")) shapes.insert(shapes.end(), {1, 1});
  if (Has(recipe, "sbends")) shapes.insert(shapes.end(), {2, 2});
  if (Has(recipe, "hills")) shapes.insert(shapes.end(), {3, 3});
  if (Has(recipe, "loops") && !looped && turtle.travelled() > 30.0f) shapes.assign({4});
  const int shape = shapes[random.Between(0, static_cast<int>(shapes.size()) - 1)];
  const float sign = BendSign(turtle, random);
  switch (shape) {
    case 1: {
      const float angle = random.Uniform(0.5f, 1.2f);
      turtle.Segment(random.Uniform(14.0f, 20.0f) * angle, sign * angle, 0.0f);
      break;
    }
    case 2: {
      const float angle = random.Uniform(0.8f, 1.2f);
      const float radius = random.Uniform(9.0f, 12.0f);
      turtle.Segment(radius * angle, sign * angle, 0.0f);
      turtle.Segment(radius * angle, -sign * angle, 0.0f);
      break;
    }
    case 3: {
      const float climb = turtle.height() > 1.0f    ? -random.Uniform(2.0f, 3.5f)
                          : turtle.height() < -1.0f ? random.Uniform(2.0f, 3.5f)
                                                    : (random.Chance(0.5f) ? 1.0f : -1.0f) * random.Uniform(2.0f, 3.5f);
      turtle.Segment(random.Uniform(16.0f, 22.0f), 0.0f, climb);
      break;
    }
    case 4: {
      // A full turn that rises over the stretch it starts from, then comes back down.
      const float radius = random.Uniform(9.0f, 11.0f);
      turtle.Segment(2.0f * kPi * radius, sign * 2.0f * kPi, 3.5f);
      turtle.Segment(16.0f, 0.0f, -3.5f);
      looped = true;
      break;
    }
    default: {
      // A straight with a slight bend, so even a plain track does not run dead straight.
      turtle.Segment(random.Uniform(10.0f, 16.0f), sign * random.Uniform(0.1f, 0.3f), 0.0f);
      break;
    }
  }
}

}  // namespace

std::vector<glm::vec3> LayTrack(const Recipe& recipe, Random& random, float length) {
  std::vector<glm::vec3> points;
  Turtle turtle(points);
  turtle.Segment(16.0f, 0.0f, 0.0f);
  bool looped = false;
  while (turtle.travelled() < length - 16.0f) LayOneShape(recipe, random, turtle, looped);
  turtle.Segment(std::max(16.0f, length - turtle.travelled()), 0.0f, 0.0f);
  return points;
}

}  // namespace rp::levelgen
