#pragma once

#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_io/describe.h"

namespace rp {

// Every component type that scene data may name, with its description.
class ComponentRegistry {
 public:
  template <class C>
  void Register() {
    static_assert(std::is_base_of_v<Component, C>, "only components are registered; records are described");
    // A description of its own rather than a copy of the shared one: copying every field's
    // functions would page in the code behind each of them at start.
    TypeInfo info = MakeDescription<C>();
    info.make = [] { return std::make_unique<C>(); };
    // Memory from plain operator new only, which is what the world hands on and gives back.
    if constexpr (alignof(C) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && !requires { C::operator new(sizeof(C)); }) {
      info.makeAt = [](void* memory) -> Component* { return memory ? new (memory) C() : new C(); };
    }
    if constexpr (requires { C::ResetClassFields(); }) info.resetClassFields = &C::ResetClassFields;
    byName_.emplace(info.name, types_.size());
    types_.push_back(std::move(info));
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(const Component& component) const;
  const std::vector<TypeInfo>& types() const { return types_; }
  // Class-level fields back to their values at the start of a run.
  void ResetClassFields() const;

 private:
  std::vector<TypeInfo> types_;
  std::map<std::string, size_t, std::less<>> byName_;  // the first type of each name
};

}  // namespace rp
