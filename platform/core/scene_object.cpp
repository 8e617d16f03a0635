/*
 * Resets a removed object for reuse, finds an object's engine, parent and path, and hands active
 * flag changes to the world, which updates the subtree and runs hooks.
 */
#include "platform/core/scene_object.h"

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/world.h"

namespace rp {

SceneObject::SceneObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

// Detached and stripped of its components when it was removed; every other field is set again here.
void SceneObject::Renew(std::string_view name) {
  handle_ = {};
  creationOrder_ = 0;
  name_.assign(name);
  tag_ = "Untagged";
  transform_.SetLocalPosition(glm::vec3(0.0f));
  transform_.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  transform_.SetLocalScale(glm::vec3(1.0f));
  activeSelf_ = true;
  activeInHierarchy_ = false;
  awake_ = false;
  survivesLoads_ = false;
  removalRequested_ = false;
  sceneIndex_ = -1;
  // A leftover serial would make this object's next removal keep its tree as spare storage for the
  // old template.
  copyOf_ = 0;
  sparePlace_ = 0;
}

Engine& SceneObject::engine() const {
  if (Engine* engine = world_.engine()) return *engine;
  throw std::logic_error(Path() + " lives in a world that no engine runs");
}

SceneObject* SceneObject::parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Does nothing until the object has been woken; waking then reads the flag set above.
  world_.RefreshActivation(*this);
}

// Recurses up to the root: c under b under a gives "a/b/c".
std::string SceneObject::Path() const { return parent() ? parent()->Path() + "/" + name_ : name_; }

}  // namespace rp
