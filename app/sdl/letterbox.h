#pragma once

#include <glm/vec2.hpp>

#include "platform/render/reference_screen.h"

namespace rp {

// Where the reference screen lies in a window: the largest copy that keeps its aspect ratio,
// centred, with bars on the two other sides. The drawing uses the same fit.
struct Letterbox {
  float scale = 1.0f;            // window pixels per reference pixel
  glm::vec2 offset{0.0f, 0.0f};  // window position of the reference origin
};

// A window without width or height gets scale 1 at the origin, so points still map to something.
Letterbox FitReference(glm::vec2 window);
// A window point in reference pixels; points on the bars land outside 0..720 x 0..1280.
glm::vec2 ToReference(const Letterbox& box, glm::vec2 windowPoint);

}  // namespace rp
