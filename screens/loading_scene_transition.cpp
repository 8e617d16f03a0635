#include "screens/loading_scene_transition.h"

#include "feedback/haptics_manager.h"
#include "game_state/progress.h"
#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"

namespace rp {

void LoadingSceneTransition::OnCreated() { _slider = object().Find<Slider>(); }

void LoadingSceneTransition::OnFirstFrame() { _skyboxCycleManager = engine().FindFirst<SkyCycleClock>(); }

void LoadingSceneTransition::OnFrame() {
  if (_slider->value() < 95.0f) _slider->SetValue(_skyboxCycleManager->progress);
  if (_slider->value() >= 95.0f) {
    HapticsManager::PlayLightImpact(engine());
    _slider->SetValue(100.0f);
    engine().RequestLoad(engine().prefs().GetInt(keys::HighestIndex, 1));
  }
}

}  // namespace rp
