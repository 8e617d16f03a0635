#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/widgets.h"

namespace rp {

class BallController;
class KeyPickupController;

// Two progress bars on one scale: how far the ball and the level's key have come along the
// track. The panel stays hidden until the ball has travelled 5 units; the key's bar goes for good
// once the key is within 5 units of EndDistance.
class LevelSlider : public Component {
 public:
  Ref<Slider> LevelSliderBar;
  Ref<BallController> bcs;
  Ref<Slider> KeySliderBar;
  Ref<KeyPickupController> kpc;
  ObjectRef Canvas;
  float EndDistance = 0.0f;

  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Describer<LevelSlider>& d);

 private:
  void ReportBadSetUp();
  void ShowKeyProgress();

  TweenSystem* tweens_ = nullptr;  // the engine's, once first needed
  TweenSystem::Cue levelBarIn_{"LPB1"};
  TweenSystem::Cue keyBarIn_{"KPB1"};
};

}  // namespace rp
