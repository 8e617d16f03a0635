#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/frame_time.h"
#include "platform/core/log.h"
#include "platform/core/object_template.h"
#include "platform/core/random.h"
#include "platform/core/routine_runner.h"
#include "platform/core/scene_object.h"
#include "platform/core/scene_source.h"
#include "platform/core/signal.h"
#include "platform/haptics/haptics.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"

namespace rp {

class Engine;

// An engine-wide module that game code reaches through Engine::Service<T>() (audio, tweens,
// the object pool). Made on first use; it may take the engine in its constructor.
class EngineService {
 public:
  virtual ~EngineService() = default;
  // Runs every frame right after the timed routines (tweens move here).
  virtual void AfterRoutines() {}
};

// Owns the objects of the loaded scenes and runs the frame loop. The order of one frame and of a
// scene load is written down in docs/frame-order.md; keep the two in step.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Services.
  FrameTime& time() { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  PhysicsWorld& physics() { return physics_; }
  Haptics& haptics() { return haptics_; }
  PreferenceStore& prefs() { return prefs_; }
  void SetPrefs(PreferenceStore prefs) { prefs_ = std::move(prefs); }
  void SetInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
  template <class T>
  T& Service() {
    static_assert(std::is_base_of_v<EngineService, T>, "services derive from EngineService");
    for (auto& [type, service] : services_) {
      if (type == typeid(T)) return static_cast<T&>(*service);
    }
    std::unique_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>) {
      made = std::make_unique<T>(*this);
    } else {
      made = std::make_unique<T>();
    }
    T& service = *made;
    services_.emplace_back(std::type_index(typeid(T)), std::move(made));
    return service;
  }

  // Objects. Objects made while hooks are held (scene building, template copies, HoldHooks)
  // wake together when the hold ends; otherwise they wake at once.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  template <class T, class... Args>
  T& AddComponent(SceneObject& object, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(object, std::move(owned));
    return component;
  }
  Component& AddComponent(SceneObject& object, std::unique_ptr<Component> component) {
    Component& added = *component;
    Attach(object, std::move(component));
    return added;
  }
  class HookHold {
   public:
    explicit HookHold(Engine& engine) : engine_(&engine) { ++engine.holdDepth_; }
    HookHold(HookHold&& other) noexcept : engine_(std::exchange(other.engine_, nullptr)) {}
    ~HookHold() { if (engine_) engine_->ReleaseHold(); }
    // Throws away what was made during the hold without running any hook (bad scene data).
    void Discard() {
      if (Engine* e = std::exchange(engine_, nullptr)) e->DiscardHold();
    }

   private:
    Engine* engine_;
  };
  [[nodiscard]] HookHold HoldHooks() { return HookHold(*this); }

  SceneObject& Instantiate(const ObjectTemplate& source, glm::vec3 position, glm::quat rotation,
                           SceneObject* parent = nullptr, bool keepWorldPosition = true);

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

  // Scenes.
  void SetSceneSource(std::unique_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
  SceneSource* sceneSource() const { return sceneSource_.get(); }
  const SceneInfo& activeScene() const { return activeScene_; }
  // A requested load takes effect after the current frame; the last request of a frame wins.
  void RequestLoad(int buildIndex);
  void RequestLoad(std::string sceneName);
  // Loads right away (the first scene of a run). False when the scene could not be built.
  bool LoadNow(int buildIndex);
  int failedLoads() const { return failedLoads_; }
  Signal<const SceneInfo&, LoadMode> sceneLoaded;
  // Subscribes a component's handler; the engine catches and logs what goes wrong in it.
  Signal<const SceneInfo&, LoadMode>::Token SubscribeSceneLoaded(Component& owner, std::function<void()> handler);

  // Frame loop.
  void RunFrame(float unscaledDeltaTime);
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Raised by the front end, between frames, when the window loses focus or the app goes to the background.
  Signal<> focusLost;
  int maxPhysicsStepsPerFrame = 8;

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

  // Timed routines (see Component::StartRoutine).
  RoutineRunner& routines() { return routines_; }

 private:
  friend class Component;
  friend class SceneObject;

  void Attach(SceneObject& object, std::unique_ptr<Component> component);
  void ReleaseHold();
  void Wake(SceneObject& root);
  void WakeObjects(const std::vector<SceneObject*>& woken);
  void SetActiveFlags(SceneObject& object);
  void RefreshActivation(SceneObject& object);
  void Enable(Component& c);
  void Disable(Component& c);
  void DestroyNow(SceneObject& root);
  void DiscardHeld();
  void DiscardHold();
  void DropDeadEntries();
  void FlushRemovals();
  void ProcessLoad();
  bool LoadScene(int buildIndex);
  void RunPhysicsSteps();
  void RunFirstFrames();
  void RunFrameHooks();

  FrameTime time_;
  Log log_;
  Random random_;
  Input input_;
  std::unique_ptr<InputSource> inputSource_;
  PhysicsWorld physics_;
  Haptics haptics_;
  PreferenceStore prefs_;
  RoutineRunner routines_;
  std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;

  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;  // creation order; hooks run in this order
  std::vector<SceneObject*> held_;      // made during a hold, not yet woken
  int holdDepth_ = 0;

  struct DelayedRemoval {
    ObjectRef object;
    double at;
  };
  std::vector<SceneObject*> removals_;
  std::vector<SceneObject*> removalBatch_, doomed_;
  std::vector<DelayedRemoval> delayedRemovals_;

  std::unique_ptr<SceneSource> sceneSource_;
  SceneInfo activeScene_;
  std::optional<int> requestedIndex_;
  std::optional<std::string> requestedName_;
  int failedLoads_ = 0;

  double physicsAccumulator_ = 0.0;
  bool quitRequested_ = false;
};

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
  return engine_.AddComponent<T>(*this, std::forward<Args>(args)...);
}

}  // namespace rp
