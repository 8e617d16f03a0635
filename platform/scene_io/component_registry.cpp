/*
 * Looks up type descriptions by name or by a component's exact dynamic type, and resets
 * class-level fields.
 */
#include "platform/scene_io/component_registry.h"

#include <typeindex>

namespace rp {

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
  const auto it = byName_.find(name);
  // The pointer holds only until a later Register makes types_ reallocate.
  return it == byName_.end() ? nullptr : &types_[it->second];
}

const TypeInfo* ComponentRegistry::Find(const Component& component) const {
  const std::type_index type(typeid(component));
  for (const auto& t : types_) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

void ComponentRegistry::ResetClassFields() const {
  for (const auto& t : types_) {
    // Empty for types without ResetClassFields, and calling an empty std::function throws.
    if (t.resetClassFields) t.resetClassFields();
  }
}

}  // namespace rp
