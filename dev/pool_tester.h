#pragma once

#include "platform/core/engine.h"
#include "platform/pool/pool_component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Exercises the object pool from a screen button in test scenes: each press spawns one object on
// the panel and takes the oldest one back a second later. One tester survives scene loads.
class PoolTester : public Component {
 public:
  static Ref<PoolTester> TestInstance;
  Ref<PoolComponent> objectPool;
  TemplateRef objectTemplate;  // for the designer only: the pool spawns the template set on it
  ObjectRef canvasparent;
  ObjectRef spawnLocationOnCanvas;

  void OnCreated() override;
  void OnFirstFrame() override;

  void PoolSpawnButton();
  void reloadScene();

  static void ResetClassFields() { TestInstance.Reset(); }
  static void Describe(Describer<PoolTester>& d);

 private:
  Routine DespawnTest();
};

}  // namespace rp
