#pragma once

#include <glm/glm.hpp>

#include "platform/core/color.h"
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
  // Of several cameras switched on at once, the one with the highest depth is the one seen.
  float depth = 0.0f;
  // Far things fade into the fog colour, so depth reads at a glance; alpha is the fog's strength
  // at fogEnd and beyond (0: no fog).
  Color fogColor{0.0f, 0.0f, 0.0f, 0.0f};
  float fogStart = 20.0f;
  float fogEnd = 120.0f;

  // The camera the player sees: of the enabled cameras on active objects tagged "MainCamera", the
  // one with the highest depth (the first of them on a tie); null when there is none.
  static Camera* Main(Engine& engine);

  void OnEnabled() override;
  void OnDisabled() override;

  glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
  // z of `screen` is the distance in front of the camera, along the view direction.
  glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;

  static void Describe(Describer<Camera>& d) {
    d.Doc(
         "Perspective camera; of those on objects tagged \"MainCamera\", the one switched on with the highest "
         "depth is drawn and projects between the world and the screen.")
        .Field("fieldOfView", &Camera::fieldOfView, "vertical field of view in degrees")
        .Field("nearPlane", &Camera::nearPlane, "nearest distance drawn")
        .Field("farPlane", &Camera::farPlane, "farthest distance drawn")
        .Field("depth", &Camera::depth, "of the main cameras switched on, the one with the highest depth is drawn")
        .Field("fogColor", &Camera::fogColor, "colour far things fade into; alpha is its strength, 0 for no fog")
        .Field("fogStart", &Camera::fogStart, "distance at which the fog begins")
        .Field("fogEnd", &Camera::fogEnd, "distance at which the fog is at full strength");
  }

 private:
  // Half the view's height and width at depth 1.
  glm::vec2 HalfExtent() const;
};

}  // namespace rp
