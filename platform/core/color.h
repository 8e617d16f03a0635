/*
 * A four-channel colour value, opaque white by default, with exact comparison and a per-channel
 * blend.
 */
#pragma once

namespace rp {

// Linear RGBA, each channel 0..1.
struct Color {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  friend bool operator==(const Color&, const Color&) = default;
};

// `t` is not clamped, so values outside 0..1 extrapolate.
inline Color Lerp(const Color& from, const Color& to, float t) {
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

}  // namespace rp
