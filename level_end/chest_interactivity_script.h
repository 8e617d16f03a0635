#pragma once

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A chest that opens and closes when it is clicked, with a cool-down between clicks.
class ChestInteractivityScript : public Component {
 public:
  bool isInteractive = false;
  bool UseAnimations = false;
  bool OpenAnimation = true;
  bool CloseAnimation = true;
  bool UseSoundEffects = false;
  bool isClosed = true;
  Ref<Animator> anim;
  float AnimationCounter = 0.0f;
  Ref<AudioSource> source;

  void OnCreated() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Describer<ChestInteractivityScript>& d);

 private:
  bool ClickedThisFrame();
  void Click();

  bool wasDown_[2] = {false, false};
};

}  // namespace rp
