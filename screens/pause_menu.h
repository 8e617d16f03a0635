#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Pause, resume, reload and quit for the pause screen's buttons; an alternative to UIManager's own
// pause operations.
class PauseMenu : public Component {
 public:
  static bool GameIsPaused;

  void Resume();
  void Pause();
  void LoadMenu();
  void Quit();

  static void ResetClassFields();
  static void Describe(Describer<PauseMenu>& d);
};

}  // namespace rp
