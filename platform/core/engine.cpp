/*
 * Ties the engine's parts together and carries out scene loads. RequestLoad only notes what is
 * wanted; ProcessLoad later takes the request out, turns a name into a build index and hands it to
 * LoadScene, which LoadNow calls directly. LoadScene builds between the world's BeginLoad and
 * either CommitLoad or AbortLoad, and raises sceneLoaded only after a commit.
 */
#include "platform/core/engine.h"

#include "platform/haptics/haptics.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/renderer.h"

namespace rp {

Engine::Engine()
    : physics_(std::make_unique<PhysicsWorld>()), haptics_(std::make_unique<Haptics>()),
      prefs_(std::make_unique<PreferenceStore>()), routines_([this](Handle owner, std::string_view what) {
        // world_ is declared after routines_ and not yet constructed here, so the lambda only
        // stores `this`. The owner is looked up by handle when an error arrives; if it is gone,
        // the error is dropped.
        if (Component* c = world_.ComponentAt(owner)) world_.ReportHookError(*c, Hook::Routine, what);
      }) {}

// Routines and services go before the objects they may hold references to.
Engine::~Engine() {
  routines_.StopAll();
  services_.clear();
}

void Engine::SetPrefs(PreferenceStore prefs) { *prefs_ = std::move(prefs); }

Signal<const SceneInfo&, LoadMode>::Token Engine::SubscribeSceneLoaded(Component& owner,
                                                                       std::function<void()> handler) {
  return sceneLoaded.Subscribe(
      [this, ref = Ref<Component>(owner), handler = std::move(handler)](const SceneInfo&, LoadMode) {
        // The subscription may outlive its component: the Ref then reads as missing and the
        // handler is skipped.
        if (Component* c = ref.get()) world_.Guard(*c, Hook::SceneLoaded, handler);
      });
}

void Engine::PollInput() {
  input_.BeginFrame();
  if (inputSource_) inputSource_->Poll(time_.frameCount(), input_);
}

void Engine::Draw() {
  if (renderer_) renderer_->Draw(*this);
}

// ---- scenes ----------------------------------------------------------------------------------

void Engine::RequestLoad(int buildIndex) {
  requestedIndex_ = buildIndex;
  // Clearing the other kind lets the last request win, whether by index or by name.
  requestedName_.reset();
}

void Engine::RequestLoad(std::string sceneName) {
  requestedName_ = std::move(sceneName);
  requestedIndex_.reset();
}

bool Engine::LoadNow(int buildIndex) { return LoadScene(buildIndex); }

void Engine::ProcessLoad() {
  if (requestedName_) {
    // Emptied before loading, so a request made while the new scene starts up is kept for the next
    // ProcessLoad.
    const std::string name = *std::exchange(requestedName_, std::nullopt);
    const int count = sceneSource_ ? sceneSource_->SceneCount() : 0;
    for (int i = 0; i < count; ++i) {
      if (sceneSource_->SceneName(i) == name) {
        LoadScene(i);
        return;
      }
    }
    log_.Error("Scene load: no scene named \"" + name + "\" in the build list; the current scene stays");
    return;
  }
  if (requestedIndex_) LoadScene(*std::exchange(requestedIndex_, std::nullopt));
}

bool Engine::LoadScene(int buildIndex) {
  const int count = sceneSource_ ? sceneSource_->SceneCount() : 0;
  // A bad index is refused before the world is touched and does not count in failedLoads_.
  if (buildIndex < 0 || buildIndex >= count) {
    log_.Error("Scene load: build index " + std::to_string(buildIndex) + " is not in the build list (" +
               std::to_string(count) + " scenes); the current scene stays");
    return false;
  }
  world_.BeginLoad();
  try {
    sceneSource_->Build(buildIndex, world_);
  } catch (const std::exception& e) {
    world_.AbortLoad();
    ++failedLoads_;
    log_.Error(std::string("Scene load failed: ") + e.what());
    return false;
  }
  // Set before the commit and the signal, so code that either one runs already sees the new scene
  // as active.
  activeScene_ = {buildIndex, sceneSource_->SceneName(buildIndex)};
  world_.CommitLoad(buildIndex);
  sceneLoaded.Raise(activeScene_, LoadMode::Single);
  return true;
}

}  // namespace rp
