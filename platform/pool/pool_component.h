#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A pool of one template set up in a scene: pre-warms `capacity` copies when created, hands
// out copies of its template and takes back the oldest one it handed out. The copies come from
// the engine's ObjectPool, so they are shared with anyone else spawning the same template.
class PoolComponent : public Component {
 public:
  TemplateRef objectTemplate;
  int32_t capacity = 0;

  void OnCreated() override;

  SceneObject& Spawn(glm::vec3 position, glm::quat rotation, SceneObject* parent = nullptr,
                     bool keepWorldPosition = true);
  // Takes back the oldest copy this component handed out that is still out; none: nothing.
  void DespawnOldest();

  static void Describe(Describer<PoolComponent>& d) {
    d.Doc("Hands out pooled copies of its template and takes back the oldest one.")
        .Field("template", &PoolComponent::objectTemplate, "what the pool hands out")
        .Field("capacity", &PoolComponent::capacity, "copies made ahead when the component is created")
        .Operation("DespawnOldest", &PoolComponent::DespawnOldest, "take back the oldest copy handed out");
  }

 private:
  std::vector<ObjectRef> spawned_;  // oldest first
};

}  // namespace rp
