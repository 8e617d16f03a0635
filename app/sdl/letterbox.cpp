/*
 * Scales and centres the reference screen in a window, and maps window points back by undoing the
 * offset, then the scale.
 */
#include "app/sdl/letterbox.h"

#include <algorithm>

namespace rp {

Letterbox FitReference(glm::vec2 window) {
  if (window.x <= 0.0f || window.y <= 0.0f) return {};
  const float scale = std::min(window.x / kReferenceScreen.x, window.y / kReferenceScreen.y);
  // A 900 x 800 window gives scale 0.625 and offset (225, 0).
  return {scale, (window - kReferenceScreen * scale) * 0.5f};
}

glm::vec2 ToReference(const Letterbox& box, glm::vec2 windowPoint) { return (windowPoint - box.offset) / box.scale; }

}  // namespace rp
