#pragma once

#include <glm/vec2.hpp>

namespace rp {

// The portrait screen the game is laid out in, in pixels: camera screen points, the interface and
// scripted touches all use it, whatever the device's own size, which is letterboxed to it.
inline constexpr glm::vec2 kReferenceScreen{720.0f, 1280.0f};

}  // namespace rp
