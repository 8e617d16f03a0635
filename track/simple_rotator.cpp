#include "track/simple_rotator.h"

namespace rp {

void SimpleRotator::OnFrame() {
  const float degrees = speed * engine().time().deltaTime();
  Transform& t = transform();
  t.SetRotation(glm::normalize(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * t.rotation()));
}

}  // namespace rp
