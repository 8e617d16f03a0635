#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/component.h"
#include "platform/core/copy_store.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/core/scratch_lists.h"

namespace rp {

class Engine;

// Owns scene objects and their components, with the queues of their lifecycle: objects waiting to
// wake, removals requested for the end of the frame, and removals due after a delay. Every queue
// holds handles, so an entry whose target went first reads as missing instead of dangling.
// A world run by an engine calls the hooks; a bare world (checking a template) builds and throws
// away objects without running any.
class World {
 public:
  World();
  explicit World(Engine& engine);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Null for a bare world.
  Engine* engine() const { return engine_; }
  Log& log() const;

  // Objects made while hooks are held (scene building, template copies) wake together when the
  // hold ends; otherwise they wake at once.
  // The name goes into the storage of a kept object when one is used again, with no new memory.
  SceneObject& CreateObject(std::string_view name, SceneObject* parent = nullptr);
  Component& AddComponent(SceneObject& object, std::unique_ptr<Component> component);
  // For builders of scene data: a component that `makeAt` constructs in the memory given, or in
  // memory of its own from operator new when given null. Within a template copy's build, the
  // memory that a removed copy's component of the same type left is used again.
  using MakeAt = Component* (*)(void* memory);
  Component& AddRenewable(SceneObject& object, std::type_index type, MakeAt makeAt);

  class HookHold {
   public:
    explicit HookHold(World& world) : world_(&world) { ++world.holdDepth_; }
    HookHold(HookHold&& other) noexcept : world_(std::exchange(other.world_, nullptr)) {}
    HookHold& operator=(HookHold&&) = delete;
    ~HookHold() {
      if (world_) world_->ReleaseHold();
    }
    // Throws away what was made during the hold without running any hook (bad scene data).
    void Discard() {
      if (World* w = std::exchange(world_, nullptr)) w->DiscardHold();
    }

   private:
    World* world_;
  };
  [[nodiscard]] HookHold HoldHooks() { return HookHold(*this); }

  // A copy built in the storage of a removed copy of the same template when the world kept one:
  // to the game it is as new as any, with fresh handles and every hook of a new copy.
  SceneObject& Instantiate(const ObjectTemplate& source, glm::vec3 position, glm::quat rotation,
                           SceneObject* parent = nullptr, bool keepWorldPosition = true);
  // A copy of `source` that a scene builder makes with `build`, in the storage of a removed copy
  // of it when the world kept one, and kept in turn once removed, as an instantiated copy is.
  template <class Build>
  SceneObject& BuildCopyWith(const ObjectTemplate& source, Build build) {
    CopyStore::Build reuse(copyStore_, source.serial());
    SceneObject& copy = build();
    copy.copyOf_ = source.serial();
    return copy;
  }
  // Removed copies of `source` whose storage waits for the next copy.
  int SpareCopies(const ObjectTemplate& source) const { return copyStore_.SpareCount(source.serial()); }

  // Removal happens at the end of the frame (with everything below the object); until then the
  // object is still found and seen by every handler.
  void Remove(SceneObject& object);
  void RemoveAfter(SceneObject& object, float seconds);
  void MarkSurvivesLoads(SceneObject& object);

  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  SceneObject* FindWithTag(std::string_view tag) const;
  SceneObject* FindByPath(std::string_view path) const;
  template <class T>
  T* FindFirst() const {
    for (Component* c : components_) {
      if (c->object().activeInHierarchy()) {
        if (auto* t = dynamic_cast<T*>(c)) return t;
      }
    }
    return nullptr;
  }

  SceneObject* ObjectAt(Handle handle) const { return slots_.objects.Get(handle); }
  Component* ComponentAt(Handle handle) const { return slots_.components.Get(handle); }
  // True when the handle was made by this world (whether or not its target is still there).
  bool Made(Handle handle) const { return handle.tables == &slots_; }

  // Calls `f` on behalf of `component` in `hook`; a MissingReference or other error is logged with
  // the object, component and hook, and the caller goes on.
  template <class F>
  void Guard(Component& component, Hook hook, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportHookError(component, hook, e.what());
    }
  }
  void ReportHookError(const Component& component, Hook hook, std::string_view what);

  // Frame stages that walk the components, in creation order.
  void RunPhysicsHooks();
  void RunFirstFrames();
  void RunFrameHooks();
  // Requests the delayed removals that are due, then removes every requested object.
  void FlushRemovals();

  // A scene load builds the new scene under a hold (BeginLoad), then either throws it away
  // without a hook (AbortLoad) or swaps it in (CommitLoad): the old scene's objects, all but the
  // survivors, are removed and the new ones wake. Removals that the old scene's hooks requested for
  // survivors stay queued.
  void BeginLoad();
  void AbortLoad();
  void CommitLoad(int buildIndex);

 private:
  friend class Component;
  friend class SceneObject;

  void ReleaseHold();
  void DiscardHold();
  void Wake(SceneObject& root);
  void WakeObjects(const std::vector<SceneObject*>& woken);
  void Create(Component& c);
  void RefreshActivation(SceneObject& object);
  void SetActiveFlags(SceneObject& object);
  void Enable(Component& c);
  void Disable(Component& c);
  void DestroyNow(SceneObject& root);
  void RequestDueRemovals();
  void DiscardHeld();
  void DropDeadEntries();
  void NoteDead(const SceneObject& o);
  SceneObject& BuildCopy(const ObjectTemplate& source);
  void KeepForNextCopy(const SceneObject& root, const std::vector<SceneObject*>& tree);
  void KeepSpare(std::unique_ptr<SceneObject> object);
  // The live components past their first frame that may have a frame or physics hook, by creation
  // order. Leaving leaves a hole (a null) that the next walk closes, so taking down a whole scene
  // stays linear.
  struct HookEntry {
    uint64_t order;
    Component* component;
  };
  struct HookList {
    std::vector<HookEntry> entries;
    size_t holes = 0;
    uint64_t changes = 0;  // counts insertions and removals, so a walk knows its place still holds
  };
  static std::vector<HookEntry>::iterator FirstAfter(std::vector<HookEntry>& entries, uint64_t order);
  static void Join(HookList& list, Component& c);
  void JoinHookLists(Component& c);
  static void Leave(HookList& list, const Component& c);
  static void CloseHoles(HookList& list);
  template <class Call>
  void RunHooks(HookList& list, bool Component::*noHook, Hook hook, Call call);
  // Where a walk goes on: the entry it has reached and the end of those it calls.
  struct Place {
    const HookEntry* at;
    const HookEntry* end;
  };
  [[gnu::noinline]] static Place Resumed(HookList& list, uint64_t last, const Component& c, bool leaves);
  double Now() const;

  Engine* engine_ = nullptr;
  std::unique_ptr<Log> ownLog_;  // a bare world's
  HandleTables slots_;
  uint64_t attachCount_ = 0;
  uint64_t createCount_ = 0;
  int sceneIndex_ = -1;
  size_t firstLoaded_ = 0;  // the first object built by the load in progress

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;     // creation order; hooks run in this order
  HookList frameHooks_, physicsHooks_;     // live ones, less those found without the hook
  std::vector<Handle> waitingFirstFrame_;  // gone live since the last first-frame stage, not yet started
  std::vector<std::pair<uint64_t, Handle>> firstFramesDue_;  // this stage's, by creation order
  std::vector<Handle> held_;                                 // made during a hold, not yet woken
  int holdDepth_ = 0;
  bool deadEntries_ = false;  // removed objects still in objects_ and components_
  // The first creation and attach orders among them: both lists are kept in those orders, so a
  // drop passes by the entries made before (a whole level, when an effect made in play goes).
  uint64_t firstDeadObject_ = UINT64_MAX;
  uint64_t firstDeadComponent_ = UINT64_MAX;

  struct DelayedRemoval {
    Handle object;
    double at;
  };
  std::vector<Handle> removals_;
  std::vector<Handle> removalBatch_;
  std::vector<SceneObject*> doomed_;
  std::vector<DelayedRemoval> delayedRemovals_;
  double firstDelayedAt_ = std::numeric_limits<double>::infinity();  // the earliest of them, or before it
  CopyStore copyStore_;
  ScratchLists<SceneObject*> objectLists_;  // for the calls that wake objects
};

// A bare world (template checks) has no engine: the object says so.
inline Engine& Component::engine() const {
  if (Engine* engine = object_->world().engine()) return *engine;
  return object_->engine();
}

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  return static_cast<T&>(world_.AddComponent(*this, std::make_unique<T>(std::forward<Args>(args)...)));
}

}  // namespace rp
