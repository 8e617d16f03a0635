/*
 * Advances a wrapping percentage with game time; a duration of 0 or less holds it.
 */
#include "platform/anim/sky_cycle_clock.h"

#include <cmath>

#include "platform/core/engine.h"

namespace rp {

void SkyCycleClock::OnFrame() {
  if (duration <= 0.0f) return;
  progress = std::fmod(progress + engine().time().deltaTime() * 100.0f / duration, 100.0f);
}

}  // namespace rp
