#pragma once

#include <SDL2/SDL.h>

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/render/span_rasteriser.h"

namespace rp {

// SDL's colours, vertices and 32-bit surfaces as the span rasteriser takes them.
inline Rgba8 ToRgba(SDL_Color c) { return {c.r, c.g, c.b, c.a}; }

inline glm::vec2 At(const SDL_Vertex& v) { return {v.position.x, v.position.y}; }

// The surface must be locked first where SDL asks for it.
inline PixelTarget TargetOf(const SDL_Surface& surface) {
  const SDL_PixelFormat& f = *surface.format;
  return {static_cast<uint32_t*>(surface.pixels),
          surface.w,
          surface.h,
          surface.pitch / 4,
          f.Rshift,
          f.Gshift,
          f.Bshift,
          f.Ashift};
}

}  // namespace rp
