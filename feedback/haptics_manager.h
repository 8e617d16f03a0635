#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

class Engine;

// The one place that names haptic patterns: one request to the haptics library per call, without
// a vibration fallback, passed on to every game controller, with no host component for timing.
class HapticsManager : public Component {
 public:
  static void PlaySuccess(Engine& engine);
  static void PlayFailure(Engine& engine);
  static void PlaySoftImpact(Engine& engine);
  static void PlayMediumImpact(Engine& engine);
  static void PlayHeavyImpact(Engine& engine);
  static void PlayRigidImpact(Engine& engine);
  static void PlayLightImpact(Engine& engine);
  static void PlaySelection(Engine& engine);

  static void Describe(Describer<HapticsManager>& d) {
    d.Doc("Names the haptic patterns; its operations are class-level and need no instance in the scene.");
  }
};

}  // namespace rp
