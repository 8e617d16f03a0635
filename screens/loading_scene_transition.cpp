#include "screens/loading_scene_transition.h"

#include "feedback/haptics_manager.h"
#include "game_state/progress.h"
#include "platform/core/engine.h"
#include "platform/core/scene_source.h"
#include "platform/prefs/preference_store.h"

namespace rp {

void LoadingSceneTransition::OnCreated() { _slider = object().Find<Slider>(); }

void LoadingSceneTransition::OnFirstFrame() { _skyboxCycleManager = engine().FindFirst<SkyCycleClock>(); }

void LoadingSceneTransition::OnFrame() {
  if (_slider->value() < 95.0f) _slider->SetValue(_skyboxCycleManager->progress);
  if (_slider->value() >= 95.0f) {
    HapticsManager::PlayLightImpact(engine());
    _slider->SetValue(100.0f);
    engine().RequestLoad(LevelToLoad());
  }
}

namespace {

// The last scene named as a level ("Level 45"); the development scenes after "The End" are not
// levels. The last scene of all when no scene is named so.
int HighestLevelIndex(const SceneSource& scenes) {
  for (int index = scenes.SceneCount() - 1; index > 0; --index) {
    if (scenes.SceneName(index).starts_with("Level ")) return index;
  }
  return scenes.SceneCount() - 1;
}

}  // namespace

// A save from a longer build list may name a level this build does not have: the highest level
// there is stands in for it, and the stored value stays for a build that has it again.
int LoadingSceneTransition::LevelToLoad() {
  const int stored = engine().prefs().GetInt(keys::HighestIndex, 1);
  const SceneSource* scenes = engine().sceneSource();
  const int count = scenes ? scenes->SceneCount() : 0;
  if (stored < count || count < 2) return stored;
  const int highest = HighestLevelIndex(*scenes);
  if (!reportedMissingLevel_) {
    LogError("stored \"HighestIndex\" " + std::to_string(stored) + " is not in the build list (" +
             std::to_string(count) + " scenes); loading build index " + std::to_string(highest) + " instead");
    reportedMissingLevel_ = true;
  }
  return highest;
}

}  // namespace rp
