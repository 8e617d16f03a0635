/*
 * Evaluates a gradient by scanning its keys, which must be in ascending time order, for the first
 * at or after the given time.
 */
#include "platform/ui/gradient.h"

namespace rp {

Color Gradient::Evaluate(float time) const {
  if (keys.empty()) return Color{};
  if (!(time > keys.front().time)) return keys.front().color;  // also catches NaN
  for (size_t i = 1; i < keys.size(); ++i) {
    const GradientKey& a = keys[i - 1];
    const GradientKey& b = keys[i];
    if (time <= b.time) {
      const float span = b.time - a.time;
      // Between keys at 0.2 and 0.6, time 0.3 blends a quarter of the way.
      return span > 0.0f ? Lerp(a.color, b.color, (time - a.time) / span) : b.color;
    }
  }
  return keys.back().color;
}

}  // namespace rp
