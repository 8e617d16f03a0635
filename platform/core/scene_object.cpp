#include "platform/core/scene_object.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/world.h"

namespace rp {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Engine& SceneObject::engine() const {
  if (Engine* engine = world_.engine()) return *engine;
  throw std::logic_error(Path() + " lives in a world that no engine runs");
}

SceneObject* SceneObject::parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  world_.RefreshActivation(*this);
}

std::string SceneObject::Path() const { return parent() ? parent()->Path() + "/" + name_ : name_; }

}  // namespace rp
