#pragma once

#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"

namespace rp {

// Writes what a frame set in the preference store by the end of that frame, so a game killed
// without warning loses nothing of the frames it finished. Saves the game asks for during the
// frame wait for this one write. Made after the engine's store is set (Engine::SetPrefs).
class PreferenceAutosave : public EngineService {
 public:
  static constexpr FrameStage kStage = FrameStage::SceneLoad;  // last, so a load's own writes are in it
  explicit PreferenceAutosave(Engine& engine) : engine_(engine) { engine.prefs().DeferSavesToFrameEnd(); }
  void Step() override { engine_.prefs().SaveAtFrameEnd(); }

 private:
  Engine& engine_;
};

}  // namespace rp
