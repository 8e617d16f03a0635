#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/transform.h"

namespace rp {

// A node of a scene: name, tag, active flag, transform and components.
class SceneObject {
 public:
  SceneObject(World& world, std::string name);
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  World& world() const { return world_; }
  // The engine that runs this object's world; bare worlds (template checks) have none.
  Engine& engine() const;
  Handle handle() const { return handle_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  SceneObject* parent() const;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Objects made earlier in the same world have smaller numbers.
  uint64_t creationOrder() const { return creationOrder_; }
  bool survivesLoads() const { return survivesLoads_; }
  bool removalRequested() const { return removalRequested_; }
  // Names from the root joined by "/".
  std::string Path() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* Find() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  // This object first, then its descendants depth first; inactive objects are skipped unless asked for.
  template <class T>
  T* FindInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = Find<T>()) return t;
    for (const Transform* child : transform_.children()) {
      if (T* t = child->object().template FindInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  // This object first, then its parents up to the root.
  template <class T>
  T* FindInAncestors() const {
    for (const SceneObject* o = this; o != nullptr; o = o->parent()) {
      if (T* t = o->Find<T>()) return t;
    }
    return nullptr;
  }
  template <class T, class... Args>
  T& AddComponent(Args&&... args);

 private:
  friend class World;
  // Back to the state of a new object named `name`, keeping the capacity of its lists and strings.
  void Renew(std::string_view name);

  World& world_;
  Handle handle_;
  uint64_t creationOrder_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set when the engine wakes the object
  bool awake_ = false;              // hooks run only once the engine has woken the object
  bool survivesLoads_ = false;
  bool removalRequested_ = false;
  int sceneIndex_ = -1;
  uint64_t copyOf_ = 0;      // the serial of the template this object is the top of a copy of
  uint32_t sparePlace_ = 0;  // where the world keeps its storage once it is removed; 0: nowhere
};

inline Transform& Component::transform() const { return object_->transform(); }

// A reference to a scene object that reads as missing once the object is removed.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(SceneObject* target) : handle_(target ? target->handle() : Handle{}) {}  // NOLINT
  ObjectRef(SceneObject& target) : handle_(target.handle()) {}                       // NOLINT

  SceneObject* get() const { return LookUpObject(handle_); }
  SceneObject& operator*() const { return Require(); }
  SceneObject* operator->() const { return &Require(); }
  explicit operator bool() const { return get() != nullptr; }
  bool IsMissing() const { return get() == nullptr; }
  void Reset() { handle_ = {}; }

 private:
  SceneObject& Require() const {
    SceneObject* target = get();
    if (!target) throw MissingReference("missing reference to a scene object");
    return *target;
  }
  Handle handle_;
};

}  // namespace rp
