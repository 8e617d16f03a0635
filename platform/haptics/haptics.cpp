/*
 * Names haptic patterns and plays them: a request is raised to listeners first, then handed to the
 * output.
 */
#include "platform/haptics/haptics.h"

namespace rp {

std::string_view HapticPatternName(HapticPattern pattern) {
  switch (pattern) {
    case HapticPattern::Selection: return "Selection";
    case HapticPattern::Success: return "Success";
    case HapticPattern::Warning: return "Warning";
    case HapticPattern::Failure: return "Failure";
    case HapticPattern::LightImpact: return "LightImpact";
    case HapticPattern::MediumImpact: return "MediumImpact";
    case HapticPattern::HeavyImpact: return "HeavyImpact";
    case HapticPattern::RigidImpact: return "RigidImpact";
    case HapticPattern::SoftImpact: return "SoftImpact";
    case HapticPattern::None: return "None";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "None";
}

void Haptics::Play(HapticPattern pattern, const HapticOptions& options) {
  requested.Raise(pattern);
  // With no output set, a request ends after the signal; None is raised too but stops here.
  if (active_ && output_ && pattern != HapticPattern::None) output_->Play(pattern, options);
}

}  // namespace rp
