#include "track/camera_switch_trigger.h"

#include "game_state/game_manager.h"

namespace rp {
namespace {

constexpr float kSceneCameraSeconds = 2.0f;
constexpr float kStartAnimationSeconds = 3.0f;

}  // namespace

void CameraSwitchTrigger::OnEnabled() { Switch(SceneCamera, "SceneCamera", true); }

// Also runs while a scene is being taken down; a scene camera already gone is no fault then.
void CameraSwitchTrigger::OnDisabled() {
  running_ = false;
  if (SceneObject* camera = SceneCamera.get()) camera->SetActive(true);
}

void CameraSwitchTrigger::OnFrame() {
  GameManager* gm = GameManager::GameManagerInstance.get();
  if (!gm) {
    if (!noManagerReported_) {
      noManagerReported_ = true;
      LogError(
          "CameraSwitchTrigger finds no game manager (GameManager.GameManagerInstance is empty); "
          "the start sequence cannot be asked for");
    }
    return;
  }
  if (gm->StartGameCamera && !running_) StartRoutine(StartSequence());
}

Routine CameraSwitchTrigger::StartSequence() {
  running_ = true;
  Switch(StartAnimation, "StartAnimation", true);
  co_await WaitSeconds{kSceneCameraSeconds};
  Switch(SceneCamera, "SceneCamera", false);
  co_await WaitSeconds{kStartAnimationSeconds - kSceneCameraSeconds};
  Switch(StartAnimation, "StartAnimation", false);
  FinishSequence();
}

// Play opens at the end whatever the screen flow's own delay has done already.
void CameraSwitchTrigger::FinishSequence() {
  running_ = false;
  GameManager* gm = GameManager::GameManagerInstance.get();
  if (!gm) {
    LogError(
        "CameraSwitchTrigger ends its start sequence without a game manager "
        "(GameManager.GameManagerInstance is empty); play is not opened");
    return;
  }
  gm->StartGame = true;
  gm->StartGameCamera = false;
}

// A missing object is reported and skipped, so the sequence still ends by opening play.
void CameraSwitchTrigger::Switch(ObjectRef& target, const char* field, bool active) {
  if (SceneObject* switched = target.get()) {
    switched->SetActive(active);
    return;
  }
  LogError(std::string("CameraSwitchTrigger.") + field + " is empty or removed; it is not switched " +
           (active ? "on" : "off"));
}

void CameraSwitchTrigger::Describe(Describer<CameraSwitchTrigger>& d) {
  d.Doc(
       "Plays the start camera sequence when GameManager.StartGameCamera is raised, then sets StartGame and "
       "lowers the request; switches SceneCamera on when enabled and when disabled.")
      .Field("StartAnimation", &CameraSwitchTrigger::StartAnimation, "shown for the first 3 s of the sequence")
      .Field("SceneCamera", &CameraSwitchTrigger::SceneCamera,
             "the scene's camera; switched off 2 s into the sequence");
}

}  // namespace rp
