/*
 * Funnels the named patterns through one helper, so the request options are set in a single place.
 * Nothing is stored between calls, and the caller supplies the engine.
 */
#include "feedback/haptics_manager.h"

#include "platform/core/engine.h"
#include "platform/haptics/haptics.h"

namespace rp {
namespace {

// A change to these options reaches every pattern below.
void Request(Engine& engine, HapticPattern pattern) {
  engine.haptics().Play(
      pattern,
      HapticOptions{.fallBackToVibration = false, .rumbleControllers = true, .timedByHost = false, .controller = -1});
}

}  // namespace

void HapticsManager::PlaySuccess(Engine& engine) { Request(engine, HapticPattern::Success); }
// CameraShake answers the Failure pattern with its death shake and HeavyImpact with a lighter one,
// so swapping either pattern also changes what the camera does.
void HapticsManager::PlayFailure(Engine& engine) { Request(engine, HapticPattern::Failure); }
void HapticsManager::PlaySoftImpact(Engine& engine) { Request(engine, HapticPattern::SoftImpact); }
void HapticsManager::PlayMediumImpact(Engine& engine) { Request(engine, HapticPattern::MediumImpact); }
void HapticsManager::PlayHeavyImpact(Engine& engine) { Request(engine, HapticPattern::HeavyImpact); }
void HapticsManager::PlayRigidImpact(Engine& engine) { Request(engine, HapticPattern::RigidImpact); }
void HapticsManager::PlayLightImpact(Engine& engine) { Request(engine, HapticPattern::LightImpact); }
void HapticsManager::PlaySelection(Engine& engine) { Request(engine, HapticPattern::Selection); }

}  // namespace rp
