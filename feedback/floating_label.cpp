#include "feedback/floating_label.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace rp {

void FloatingLabel::OnEnabled() {
  clock_ = 0.0f;
  Place();
}

void FloatingLabel::OnFrame() {
  clock_ += engine().time().deltaTime();
  Place();
}

// On screen above its parent; without a camera, or behind it, the label is not shown (size 0).
void FloatingLabel::Place() {
  const SceneObject* anchor = object().parent();
  const Camera* camera = Camera::Main(engine());
  const float share = duration > 0.0f ? std::clamp(clock_ / duration, 0.0f, 1.0f) : 1.0f;
  glm::vec3 screen(0.0f);
  if (anchor && camera) screen = camera->WorldToScreenPoint(anchor->transform().position());
  const bool seen = anchor && camera && screen.z > 0.0f && share < 1.0f;
  transform().SetPosition({screen.x, screen.y - rise * share, 0.0f});
  // Full size for most of the rise, then gone in its last fifth.
  transform().SetLocalScale(glm::vec3(seen ? std::clamp((1.0f - share) * 5.0f, 0.0f, 1.0f) : 0.0f));
}

void FloatingLabel::Describe(Describer<FloatingLabel>& d) {
  d.Doc("Interface text standing where its parent object is on screen, rising and shrinking away once shown.")
      .Field("rise", &FloatingLabel::rise, "screen pixels it rises over its duration")
      .Field("duration", &FloatingLabel::duration, "seconds of game time until it is gone");
}

}  // namespace rp
