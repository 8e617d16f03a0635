#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Plays the start-of-level camera sequence when the game manager asks for it: the start animation
// for 3 s of game time, the scene camera switched off 2 s in, and at the end play is opened and the
// request lowered.
class CameraSwitchTrigger : public Component {
 public:
  ObjectRef StartAnimation;
  ObjectRef SceneCamera;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  static void Describe(Describer<CameraSwitchTrigger>& d);

 private:
  Routine StartSequence();
  void Switch(ObjectRef& target, const char* field, bool active);
  void FinishSequence();

  bool running_ = false;
  bool noManagerReported_ = false;
};

}  // namespace rp
