#include "platform/scene_io/component_lookup.h"

namespace rp {

Component* FindExactType(const SceneObject& object, std::type_index type, ComponentState state) {
  for (const auto& c : object.components()) {
    if (state == ComponentState::ActiveAndEnabled && !c->IsActiveAndEnabled()) continue;
    // Read through a reference: typeid of a dereferenced pointer counts as a side effect to Clang.
    const Component& component = *c;
    if (std::type_index(typeid(component)) == type) return c.get();
  }
  return nullptr;
}

}  // namespace rp
