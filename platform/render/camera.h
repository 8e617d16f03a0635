#pragma once

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/render/reference_screen.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

class Engine;

// A perspective camera looking along its object's local +Z with local +Y up and local +X to the
// right of the screen. Screen points are in pixels of the portrait reference resolution
// 720 x 1280, whatever the device's own: origin at the top left, y growing downwards, and z the
// depth in world units along the view direction. The in-game display is laid out in the same
// pixels, so a screen point can be used as a display position as it is.
class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 1000.0f;

  // The first enabled camera on an active object tagged "MainCamera"; null when there is none.
  static Camera* Main(Engine& engine);

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  // z of `screen` is the distance in front of the camera, along the view direction.
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

  static void Describe(Describer<Camera>& d) {
    d.Doc("Perspective camera; the one on the object tagged \"MainCamera\" projects between the world and the screen.")
        .Field("fieldOfView", &Camera::fieldOfView, "vertical field of view in degrees")
        .Field("nearPlane", &Camera::nearPlane, "nearest distance drawn")
        .Field("farPlane", &Camera::farPlane, "farthest distance drawn");
  }

 private:
  // Half the view's height and width at depth 1.
  glm::vec2 HalfExtent() const;
};

}  // namespace rp
