/*
 * Each frame, turns the pointer into a world point through the main camera and moves the object
 * part of the way there.
 */
#include "dev/followmouse_testing.h"

#include <cmath>

#include "platform/render/camera.h"

namespace rp {

void followmouse_testing::OnFrame() {
  Camera* camera = Camera::Main(engine());
  if (!camera) throw MissingReference("no main camera (an enabled Camera on an active object tagged \"MainCamera\")");
  const glm::vec2 pointer = engine().input().PointerPosition();
  const glm::vec3 target = camera->ScreenToWorldPoint(glm::vec3(pointer, distanceFromCamera));
  // Exponential decay makes the share fit the frame length. At speed 8, a 1/60 s frame covers
  // about 12.5% of the gap; two of them cover about 23.4%, the same as one 1/30 s frame.
  const float t = 1.0f - std::exp(-speed * engine().time().deltaTime());
  transform().SetPosition(glm::mix(transform().position(), target, t));
}

void followmouse_testing::Describe(Describer<followmouse_testing>& d) {
  d.Doc("Glides after the pointer at a depth in front of the main camera; test scenes.")
      .Field("speed", &followmouse_testing::speed, "smoothing rate, 1/s")
      .Field("distanceFromCamera", &followmouse_testing::distanceFromCamera, "depth of the pointer point, world units");
}

}  // namespace rp
