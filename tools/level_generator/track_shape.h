#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "tools/level_generator/recipe.h"

namespace rp::levelgen {

// The generator's own random numbers, the same on every platform and standard library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next();
  float Uniform(float low, float high);
  int Between(int low, int high);  // both ends included
  bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }

 private:
  uint64_t state_;
};

// Control points of a track at least `length` long, laid from the origin towards +z in the
// shapes the recipe's ideas ask for. It starts and ends with a straight stretch, for the ball's
// start and the chest.
std::vector<glm::vec3> LayTrack(const Recipe& recipe, Random& random, float length);

}  // namespace rp::levelgen
