#include "level_end/flag_up_animation.h"

#include <algorithm>

namespace rp {
namespace {

constexpr float kFlagRise = 2.0f;
constexpr float kFlagFactor = 5.0f;

}  // namespace

// The clamp turns the interpolation into one jump to the point above.
void FlagUpAnimation::OnFirstFrame() {
  const glm::vec3 from = transform().position();
  const glm::vec3 to = from + glm::vec3(0.0f, kFlagRise, 0.0f);
  transform().SetPosition(glm::mix(from, to, std::clamp(kFlagFactor, 0.0f, 1.0f)));
}

}  // namespace rp
