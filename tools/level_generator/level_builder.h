#pragma once

#include <string>
#include <vector>

#include "platform/scene_io/describe.h"
#include "tools/level_generator/recipe.h"

namespace rp::levelgen {

// A stretch of track that a moving obstacle sweeps: the ball is safe before `from` and past `to`,
// and in between only at the right moment.
struct Hazard {
  std::string name;
  float from = 0.0f;
  float to = 0.0f;
};

struct Level {
  Json scene;                   // {"objects": [...]}, ready to write to content/scenes/
  std::vector<Hazard> hazards;  // in order along the track
  float length = 0.0f;          // of the track
};

// The same recipe always gives the same level.
Level BuildLevel(const Recipe& recipe);

}  // namespace rp::levelgen
