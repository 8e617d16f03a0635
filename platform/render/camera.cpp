#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

namespace rp {
namespace {

// Keeps a point on the camera's own plane from dividing by zero; it lands far off screen.
float SafeDepth(float depth) {
  constexpr float kSmallest = 1e-6f;
  if (std::abs(depth) >= kSmallest) return depth;
  return depth < 0.0f ? -kSmallest : kSmallest;
}

// The cameras switched on, so that finding the main one, which happens many times a frame, looks
// at them alone and not at every object.
struct LiveCameras : EngineService {
  std::vector<Camera*> cameras;
};

// Objects in the order they were made, then their components in order: the order of the lookup.
bool SeenBefore(const Camera& a, const Camera& b) {
  if (&a.object() != &b.object()) return a.object().creationOrder() < b.object().creationOrder();
  return a.attachOrder() < b.attachOrder();
}

}  // namespace

void Camera::OnEnabled() { engine().Service<LiveCameras>().cameras.push_back(this); }

void Camera::OnDisabled() { std::erase(engine().Service<LiveCameras>().cameras, this); }

Camera* Camera::Main(Engine& engine) {
  Camera* seen = nullptr;
  for (Camera* camera : engine.Service<LiveCameras>().cameras) {
    if (!camera->object().CompareTag("MainCamera")) continue;
    if (!seen || camera->depth > seen->depth || (camera->depth == seen->depth && SeenBefore(*camera, *seen))) {
      seen = camera;
    }
  }
  return seen;
}

glm::vec2 Camera::HalfExtent() const {
  // Scene data may hold any angle; beyond these the view is degenerate.
  const float degrees = std::clamp(fieldOfView, 0.01f, 179.0f);
  const float halfHeight = std::tan(glm::radians(degrees) * 0.5f);
  return {halfHeight * kReferenceScreen.x / kReferenceScreen.y, halfHeight};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
  const glm::vec2 half = HalfExtent();
  const float depth = SafeDepth(local.z);
  const float ndcX = local.x / (depth * half.x);
  const float ndcY = local.y / (depth * half.y);
  return {(ndcX + 1.0f) * 0.5f * kReferenceScreen.x, (1.0f - ndcY) * 0.5f * kReferenceScreen.y, local.z};
}

glm::vec3 Camera::ScreenToWorldPoint(glm::vec3 screen) const {
  const glm::vec2 half = HalfExtent();
  const float ndcX = screen.x / kReferenceScreen.x * 2.0f - 1.0f;
  const float ndcY = 1.0f - screen.y / kReferenceScreen.y * 2.0f;
  const glm::vec3 local{ndcX * half.x * screen.z, ndcY * half.y * screen.z, screen.z};
  return transform().position() + transform().rotation() * local;
}

}  // namespace rp
