/*
 * Drives a pool by hand from screen buttons. The first tester claims TestInstance and outlives
 * scene loads; a later one removes itself. A press spawns a copy and starts a routine that, a
 * second later, asks the pool to take back its oldest copy.
 */
#include "dev/pool_tester.h"

namespace rp {

Ref<PoolTester> PoolTester::TestInstance;

void PoolTester::OnCreated() {
  // A reloaded scene may bring its own tester; the earlier one is kept, and the newcomer leaves
  // before it claims the instance.
  if (!TestInstance.IsMissing()) {
    engine().Remove(object());
    return;
  }
  TestInstance = this;
  engine().MarkSurvivesLoads(object());
}

// The pool is searched for on this object and below it, so it has to sit there and not elsewhere
// in the scene.
void PoolTester::OnFirstFrame() { objectPool = object().FindInChildren<PoolComponent>(); }

void PoolTester::PoolSpawnButton() {
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  objectPool->Spawn(spawnLocationOnCanvas->transform().position(), identity, canvasparent.get(), false);
  // Each press starts its own routine, so three quick presses lead to three returns, each a second
  // after its press.
  StartRoutine(DespawnTest());
}

Routine PoolTester::DespawnTest() {
  co_await WaitSeconds{1.0f};
  // Names no particular copy: the pool picks the oldest at this moment, which need not be the one
  // this press spawned.
  objectPool->DespawnOldest();
}

void PoolTester::reloadScene() {
  engine().RequestLoad(engine().activeScene().index);
  engine().log().Info("reloadscene");
}

void PoolTester::Describe(Describer<PoolTester>& d) {
  d.Doc("Spawns from the object pool at a button press and takes the oldest copy back 1 s later; test scenes.")
      .ClassField("TestInstance", &PoolTester::TestInstance, "the tester that survives scene loads")
      .Field("objectPool", &PoolTester::objectPool, "the first pool on this object or below (looked up)")
      .Field("template", &PoolTester::objectTemplate, "kept for the designer; the pool spawns its own template")
      .Field("canvasparent", &PoolTester::canvasparent, "parent of every spawned copy")
      .Field("spawnLocationOnCanvas", &PoolTester::spawnLocationOnCanvas, "where spawned copies are placed")
      .Operation("PoolSpawnButton", &PoolTester::PoolSpawnButton, "spawn one copy, take the oldest back 1 s later")
      .Operation("reloadScene", &PoolTester::reloadScene, "reload the active scene");
}

}  // namespace rp
