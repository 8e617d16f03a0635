#include "platform/core/scene_object.h"

#include "platform/core/engine.h"

namespace rp {

SceneObject::SceneObject(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}

SceneObject* SceneObject::parent() const {
  return transform_.parent() ? &transform_.parent()->object() : nullptr;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  engine_.RefreshActivation(*this);
}

std::string SceneObject::Path() const {
  return parent() ? parent()->Path() + "/" + name_ : name_;
}

}  // namespace rp
