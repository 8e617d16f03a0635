#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/core/errors.h"
#include "platform/core/handle.h"

namespace rp {

class Collider;
class Engine;
class World;
class Routine;
class RoutineFramePool;
class SceneObject;
class Transform;

// The engine calls these on a component; docs/frame-order.md says exactly when.
enum class Hook {
  Created,
  Enabled,
  Disabled,
  FirstFrame,
  Frame,
  PhysicsStep,
  TriggerEntered,
  TriggerLeft,
  ContactBegan,
  Removed,
  SceneLoaded,
  Routine,
  Operation
};
std::string_view HookName(Hook hook);

// Behaviour attached to a scene object. Override the hooks that matter; the defaults do nothing.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  SceneObject& object() const { return *object_; }
  // Inline (defined with SceneObject and World): frame hooks ask for them every frame.
  inline Transform& transform() const;
  inline Engine& engine() const;
  World& world() const;
  Handle handle() const { return handle_; }
  // Components attached earlier in the same world have smaller numbers.
  uint64_t attachOrder() const { return attachOrder_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy, and woken up.
  bool IsActiveAndEnabled() const;

  // Logs an error about this component (bad or missing scene data, say), after its object's path.
  void LogError(std::string_view message) const;

  // Starts a timed routine owned by this component: it runs at once up to its first wait and
  // ends when this component is disabled, deactivated or removed.
  void StartRoutine(Routine routine);

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnFirstFrame() {}
  // The plain versions note that the component has none of its own, so the frame stages pass it
  // over from then on without a call.
  virtual void OnFrame() { noFrameHook_ = true; }
  virtual void OnPhysicsStep() { noPhysicsHook_ = true; }
  virtual void OnTriggerEntered(Collider& /*other*/) {}
  virtual void OnTriggerLeft(Collider& /*other*/) {}
  virtual void OnContactBegan(Collider& /*other*/) {}
  virtual void OnRemoved() {}
  // Called after fields were changed from outside the game's own code (a script's `set`).
  virtual void OnFieldsChanged() {}

 private:
  friend class World;
  friend RoutineFramePool* FramePoolOf(const Component& owner);
  SceneObject* object_ = nullptr;
  Handle handle_;
  uint64_t attachOrder_ = 0;
  bool enabled_ = true;
  bool created_ = false;           // OnCreated has run
  bool live_ = false;              // OnEnabled has run and OnDisabled has not since
  bool started_ = false;           // OnFirstFrame has run
  bool queuedFirstFrame_ = false;  // in the world's list of those waiting for OnFirstFrame
  bool noFrameHook_ = false;
  bool noPhysicsHook_ = false;
  bool renewable_ = false;  // its memory may hold a new component of its type once it is removed
};

// A reference to a component that reads as missing once the component is removed.
// Dereferencing a missing reference throws MissingReference.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* target) : handle_(target ? target->handle() : Handle{}) {}  // NOLINT: refs read like pointers
  Ref(T& target) : handle_(target.handle()) {}                       // NOLINT

  T* get() const {
    Component* c = LookUpComponent(handle_);
    return c ? static_cast<T*>(c) : nullptr;
  }
  T& operator*() const { return Require(); }
  T* operator->() const { return &Require(); }
  explicit operator bool() const { return get() != nullptr; }
  bool IsMissing() const { return get() == nullptr; }
  void Reset() { handle_ = {}; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

 private:
  T& Require() const {
    T* target = get();
    if (!target) throw MissingReference("missing reference to a component");
    return *target;
  }
  Handle handle_;
};

}  // namespace rp
