#pragma once

#include "platform/anim/animator.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

class EndingChest;

// The end of a level, run by the trigger itself: the chest is shown and opens, its coin burst
// goes off, "Victory" and a success haptic play, and the level-complete screen follows 3.2 s
// later. Finds the chest's animator again after every scene load.
class EndTrigger : public Component {
 public:
  ObjectRef levelTreasureChest;
  Ref<Animator> anim;
  ObjectRef CoinBurstEffect;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnTriggerEntered(Collider& other) override;

  void OpenChest();

  static void Describe(Describer<EndTrigger>& d);

 private:
  void OnSceneLoaded();
  Routine OpenChest_Co();
  Routine LevelCompleteEndingSequence();

  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
};

// The end of a level whose chest opens itself through its EndingChest.
class EndTriggerS2 : public Component {
 public:
  ObjectRef levelTreasureChest;
  Ref<EndingChest> EC;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnTriggerEntered(Collider& other) override;

  static void Describe(Describer<EndTriggerS2>& d);

 private:
  void HideChest();
  Routine LevelCompleteEndingSequence();

  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
};

}  // namespace rp
