#pragma once

#include <functional>
#include <string>

#include "platform/core/engine.h"

namespace rp::testing {

// A template made by test code whose top object gets the components `fill` adds.
class BuiltTemplate : public ObjectTemplate {
 public:
  explicit BuiltTemplate(std::string name, std::function<void(SceneObject&)> fill = {})
      : name_(std::move(name)), fill_(std::move(fill)) {}
  const std::string& Name() const override { return name_; }
  SceneObject& Build(World& world) const override {
    SceneObject& made = world.CreateObject(name_);
    if (fill_) fill_(made);
    return made;
  }

 private:
  std::string name_;
  std::function<void(SceneObject&)> fill_;
};

// Counts the hooks a component gets, for objects that come and go.
struct HookCounts {
  int created = 0, enabled = 0, disabled = 0, removed = 0;
};
class HookCounter : public Component {
 public:
  explicit HookCounter(HookCounts& counts) : counts_(counts) {}
  void OnCreated() override { ++counts_.created; }
  void OnEnabled() override { ++counts_.enabled; }
  void OnDisabled() override { ++counts_.disabled; }
  void OnRemoved() override { ++counts_.removed; }

 private:
  HookCounts& counts_;
};

}  // namespace rp::testing
