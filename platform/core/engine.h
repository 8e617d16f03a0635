#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/frame_loop.h"
#include "platform/core/frame_time.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/routine_runner.h"
#include "platform/core/scene_source.h"
#include "platform/core/signal.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace rp {

class Haptics;
class PhysicsWorld;
class PreferenceStore;
class Renderer;

// Runs a world of scene objects frame by frame (FrameLoop) and holds what the game reaches through
// it: clock, log, random numbers, input, physics, haptics, preferences and the engine services.
// The order of one frame and of a scene load is written down in docs/frame-order.md.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FrameTime& time() { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  PhysicsWorld& physics() { return *physics_; }
  Haptics& haptics() { return *haptics_; }
  PreferenceStore& prefs() { return *prefs_; }
  void SetPrefs(PreferenceStore prefs);
  void SetInputSource(std::unique_ptr<InputSource> source) { inputSource_ = std::move(source); }
  // Draws in the frame's draw stage; none (headless without pictures) skips it.
  void SetRenderer(Renderer* renderer) { renderer_ = renderer; }
  template <class T>
  T& Service();

  World& world() { return world_; }
  const World& world() const { return world_; }

  // The world's operations that game code uses every day, here for short.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr) {
    return world_.CreateObject(name, parent);
  }
  template <class T, class... Args>
  T& AddComponent(SceneObject& object, Args&&... args) {
    return static_cast<T&>(world_.AddComponent(object, std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& AddComponent(SceneObject& object, std::unique_ptr<Component> component) {
    return world_.AddComponent(object, std::move(component));
  }
  [[nodiscard]] World::HookHold HoldHooks() { return world_.HoldHooks(); }
  SceneObject& Instantiate(const ObjectTemplate& source, glm::vec3 position, glm::quat rotation,
                           SceneObject* parent = nullptr, bool keepWorldPosition = true) {
    return world_.Instantiate(source, position, rotation, parent, keepWorldPosition);
  }
  void Remove(SceneObject& object) { world_.Remove(object); }
  void RemoveAfter(SceneObject& object, float seconds) { world_.RemoveAfter(object, seconds); }
  void MarkSurvivesLoads(SceneObject& object) { world_.MarkSurvivesLoads(object); }
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return world_.objects(); }
  SceneObject* FindWithTag(std::string_view tag) const { return world_.FindWithTag(tag); }
  SceneObject* FindByPath(std::string_view path) const { return world_.FindByPath(path); }
  template <class T>
  T* FindFirst() const {
    return world_.FindFirst<T>();
  }
  template <class F>
  void Guard(Component& component, Hook hook, F&& f) {
    world_.Guard(component, hook, std::forward<F>(f));
  }
  void ReportHookError(const Component& component, Hook hook, std::string_view what) {
    world_.ReportHookError(component, hook, what);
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
  void RunFrame(float unscaledDeltaTime) { loop_.RunFrame(unscaledDeltaTime); }
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Raised by the front end, between frames, when the window loses focus or the app goes to the background.
  Signal<> focusLost;
  int maxPhysicsStepsPerFrame = 8;

  // Timed routines (see Component::StartRoutine).
  RoutineRunner& routines() { return routines_; }

 private:
  friend class FrameLoop;

  void PollInput();
  void Draw();
  void ProcessLoad();
  bool LoadScene(int buildIndex);

  FrameTime time_;
  Log log_;
  Random random_;
  Input input_;
  std::unique_ptr<InputSource> inputSource_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<PreferenceStore> prefs_;
  Renderer* renderer_ = nullptr;
  RoutineRunner routines_;
  FrameLoop loop_{*this};
  std::vector<std::pair<const void*, std::unique_ptr<EngineService>>> services_;  // by ServiceKey
  World world_{*this};

  std::unique_ptr<SceneSource> sceneSource_;
  SceneInfo activeScene_;
  std::optional<int> requestedIndex_;
  std::optional<std::string> requestedName_;
  int failedLoads_ = 0;
  bool quitRequested_ = false;
};

// One address for each service type, so finding a service compares pointers, not type names.
template <class T>
inline constexpr char kServiceKey = 0;

template <class T>
T& Engine::Service() {
  static_assert(std::is_base_of_v<EngineService, T>, "services derive from EngineService");
  for (auto& [key, service] : services_) {
    if (key == &kServiceKey<T>) return static_cast<T&>(*service);
  }
  std::unique_ptr<T> made;
  if constexpr (std::is_constructible_v<T, Engine&>) {
    made = std::make_unique<T>(*this);
  } else {
    made = std::make_unique<T>();
  }
  T& service = *made;
  services_.emplace_back(&kServiceKey<T>, std::move(made));
  if constexpr (requires { T::kStage; }) {
    static_assert(IsServiceStage(T::kStage), "kStage must name a stage that services step in (see kFrameOrder)");
    loop_.Register(T::kStage, service);
  }
  return service;
}

}  // namespace rp
