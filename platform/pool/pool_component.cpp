/*
 * Keeps a queue of the copies handed out through this component on top of the shared ObjectPool;
 * entries for copies that came back another way stay queued until DespawnOldest reaches them or
 * Spawn gets the same copy again.
 */
#include "platform/pool/pool_component.h"

#include <algorithm>

#include "platform/pool/object_pool.h"

namespace rp {

void PoolComponent::OnCreated() {
  // A missing template is tolerated here; only Spawn throws for it.
  if (objectTemplate) engine().Service<ObjectPool>().Prewarm(*objectTemplate, capacity);
}

SceneObject& PoolComponent::Spawn(glm::vec3 position, glm::quat rotation, SceneObject* parent, bool keepWorldPosition) {
  if (!objectTemplate) throw MissingReference("PoolComponent has no template");
  SceneObject& copy =
      engine().Service<ObjectPool>().Spawn(*objectTemplate, position, rotation, parent, keepWorldPosition);
  // A copy handed out again came back meanwhile: its earlier place in the queue is stale.
  std::erase_if(spawned_, [&](const ObjectRef& r) { return r.get() == &copy; });
  spawned_.push_back(copy);
  return copy;
}

void PoolComponent::DespawnOldest() {
  ObjectPool& pool = engine().Service<ObjectPool>();
  while (!spawned_.empty()) {
    SceneObject* oldest = spawned_.front().get();
    spawned_.erase(spawned_.begin());
    // Despawn ignores a copy that is already back, so without IsOut a stale entry would use up the
    // call. With A gone, B back and C out, one call drops A and B and takes back C.
    if (oldest && pool.IsOut(*oldest)) {
      pool.Despawn(*oldest);
      return;
    }
  }
}

}  // namespace rp
