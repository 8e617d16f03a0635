#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/shapes.h"

namespace rp {

class Collider;
class ComponentRegistry;
class Engine;
class Transform;

// What an obstacle is, for the level table.
struct ObstacleKinds {
  int total = 0, still = 0, sliding = 0, turning = 0, glass = 0;
};

// Where the level's obstacles (colliders tagged "Obstacle") will be over the coming frames, worked
// out from their transforms now and the settings of the movers above them. It only reads the level.
class HazardForecast {
 public:
  // Collects the obstacles of the loaded scene and how each one moves.
  HazardForecast(const Engine& engine, const ComponentRegistry& registry);

  // Forecasts `frames` frames of `step` seconds of game time from now, for the obstacles that
  // might come within `reach` of `centre` in that time.
  void Predict(glm::vec3 centre, float reach, int frames, float step);
  // Whether a ball at `centre` touches an obstacle at frame `frame` of the last forecast.
  bool Hits(const Sphere& ball, int frame) const;

  ObstacleKinds Kinds() const;

 private:
  // A mover on the way from the scene root down to an obstacle, with its settings.
  struct Mover {
    Transform* transform;
    glm::vec3 move{0.0f};    // own axes, units per second
    glm::vec3 turn{0.0f};    // own axes, degrees per second
    float worldTurn = 0.0f;  // degrees per second about the world's vertical
  };
  struct Obstacle {
    const Collider* collider;
    std::vector<Transform*> chain;  // from the topmost mover down to the collider's object
    std::vector<Mover> movers;      // settings of the movers in `chain`, by transform
    bool glass = false;
  };
  struct Forecast {
    Aabb bounds;                // of every forecast frame
    std::vector<Shape> shapes;  // one a frame; a still obstacle has one
  };

  static Obstacle Read(const Collider& collider, const ComponentRegistry& registry);
  void Extrapolate(const Obstacle& obstacle, int frames, float step, Forecast& out) const;

  std::vector<Obstacle> obstacles_;
  std::vector<Forecast> forecasts_;
  size_t used_ = 0;
};

}  // namespace rp
