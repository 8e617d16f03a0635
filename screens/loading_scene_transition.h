#pragma once

#include "platform/anim/sky_cycle_clock.h"
#include "platform/ui/widgets.h"

namespace rp {

// Fills the loading scene's bar with the sky cycle and, nearly full, loads the highest level reached.
class LoadingSceneTransition : public Component {
 public:
  Ref<Slider> _slider;
  Ref<SkyCycleClock> _skyboxCycleManager;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Describer<LoadingSceneTransition>& d) {
    d.Doc("Sits on the loading scene's slider; loads \"HighestIndex\" (absent: 1) once the bar reaches 95.")
        .Field("_slider", &LoadingSceneTransition::_slider, "the slider on the same object (looked up)")
        .Field("_skyboxCycleManager", &LoadingSceneTransition::_skyboxCycleManager,
               "the scene's sky clock (looked up)");
  }

 private:
  int LevelToLoad();

  bool reportedMissingLevel_ = false;
};

}  // namespace rp
