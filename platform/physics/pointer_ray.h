#pragma once

#include <optional>

#include <glm/glm.hpp>

#include "platform/physics/shapes.h"

namespace rp {

class Engine;
class SceneObject;

// How far along the ray (in units of `direction`) it first meets the shape; none when it misses.
// A ray starting inside the shape meets it at 0.
std::optional<float> RayHit(const Shape& shape, glm::vec3 origin, glm::vec3 direction);

// Whether the pointer rests over one of the object's own enabled colliders, seen through the main
// camera. False without a main camera.
bool PointerOver(Engine& engine, const SceneObject& object);

}  // namespace rp
