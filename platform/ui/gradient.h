#pragma once

#include <vector>

#include "platform/core/color.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

struct GradientKey {
  float time = 0.0f;  // 0..1
  Color color;
  static void Describe(Describer<GradientKey>& d) {
    d.Field("time", &GradientKey::time).Field("color", &GradientKey::color);
  }
};

// Colours along 0..1, blended linearly between keys; before the first key and after the last the
// end colours hold. No keys: white.
struct Gradient {
  std::vector<GradientKey> keys;
  Color Evaluate(float time) const;
  static void Describe(Describer<Gradient>& d) { d.Field("keys", &Gradient::keys); }
};

}  // namespace rp
