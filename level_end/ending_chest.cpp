/*
 * Opens a chest on request and bursts coins from a point fixed at creation. OnCreated looks up the
 * animator, stores that point and prepares the pooled copies; EndingChestAnim then starts a
 * routine that sets the animator's flag and calls Burst after a pause. Preparation and burst both
 * get their template from BurstTemplate, so they draw on the same pool entries.
 */
#include "level_end/ending_chest.h"

#include "platform/pool/object_pool.h"
#include "platform/pool/pool_component.h"

namespace rp {
namespace {

constexpr float kOpenDelaySeconds = 1.5f;
constexpr float kBurstDelaySeconds = 0.8f;
// Used for both the prewarm and the spawn loop; the two must stay equal for the burst to find
// enough copies ready.
constexpr int kBursts = 8;
constexpr float kBurstSeconds = 5.0f;

}  // namespace

void EndingChest::OnCreated() {
  anim = object().Find<Animator>();
  const std::string here = "EndingChest.";
  if (anim.IsMissing()) LogError(here + "anim: no Animator on this object; the chest stays shut");
  if (SceneObject* mark = target.get()) {
    // Taken once: moving the target later does not move the burst, although its rotation is read
    // afresh when the copies spawn.
    targetPos = mark->transform().position();
  } else {
    targetPos = transform().position();
    LogError(here + "target is empty; coins burst from the chest itself");
  }
  // The copies are made now, so the burst itself builds nothing.
  if (const ObjectTemplate* copies = BurstTemplate()) {
    engine().Service<ObjectPool>().Prewarm(*copies, kBursts);
  } else {
    LogError(here + "CoinBurstEffect is empty or has no PoolComponent with a template; no pooled coins burst");
  }
}

void EndingChest::EndingChestAnim() { StartRoutine(OpenChest_Co()); }

Routine EndingChest::OpenChest_Co() {
  co_await WaitSeconds{kOpenDelaySeconds};
  if (Animator* animator = anim.get()) animator->SetBool("OpenChest", true);
  co_await WaitSeconds{kBurstDelaySeconds};
  Burst();
  co_await WaitSeconds{kBurstSeconds};
}

// The burst object's own pool names what its copies are made of.
const ObjectTemplate* EndingChest::BurstTemplate() const {
  // A gap anywhere in the chain, from burst object to PoolComponent to template, gives null, so
  // callers must test the result.
  const SceneObject* burst = CoinBurstEffect.get();
  const PoolComponent* pool = burst ? burst->Find<PoolComponent>() : nullptr;
  return pool ? pool->objectTemplate.get() : nullptr;
}

// Without a template for the copies the burst object still shows, so the chest does not open empty.
void EndingChest::Burst() {
  ObjectPool& pool = engine().Service<ObjectPool>();
  const ObjectTemplate* copies = BurstTemplate();
  for (int i = 0; i < kBursts; ++i) {
    if (copies) {
      const glm::quat turn = target ? target->transform().rotation() : transform().rotation();
      SceneObject& copy = pool.Spawn(*copies, targetPos, turn);
      // Each copy goes back to the pool after 5 s instead of being destroyed, so it can be used
      // again.
      pool.DespawnAfter(copy, kBurstSeconds);
    }
    if (SceneObject* burst = CoinBurstEffect.get()) burst->SetActive(true);
  }
}

void EndingChest::Describe(Describer<EndingChest>& d) {
  d.Doc("A chest that opens itself and bursts eight pooled coin bursts.")
      .Field("anim", &EndingChest::anim, "the animator on this object (looked up when created)")
      .Field("CoinBurstEffect", &EndingChest::CoinBurstEffect,
             "switched on at the burst; its PoolComponent's template is what the eight pooled copies are made of")
      .Field("target", &EndingChest::target, "where the coins burst out; its rotation turns each copy")
      .Field("targetPos", &EndingChest::targetPos, "target's position when the chest was created (run time)")
      .Operation("EndingChestAnim", &EndingChest::EndingChestAnim, "open the chest");
}

}  // namespace rp
