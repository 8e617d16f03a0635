#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

class BallController;
class GameManager;

// Switches the game's screens: each transition shows and hides a fixed set of panels, often sets
// the time scale and plays a haptic pattern, and some touch the saved progress or load a scene.
// Sits on the game root with the game manager, so it and its panels survive scene loads.
class UIManager : public Component {
 public:
  static Ref<UIManager> UIMInstance;
  Ref<GameManager> gm;
  Ref<BallController> bcs;
  ObjectRef MainMenuUI;
  ObjectRef InGameUI;
  ObjectRef PauseUI;
  ObjectRef completeLevelUI;
  ObjectRef EndGameUI;
  ObjectRef ShopUI;
  ObjectRef CustomizeUI;
  ObjectRef SettingsUI;
  ObjectRef EmptyCoinsUI;
  ObjectRef CoinCounterPosition;
  bool ShowDailyReward = true;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

  void OnStartMainMenuUI();
  void OnReloadStartMainMenuUI();
  void OnStartGameUI();
  void OnPause();
  void OnUnPause();
  void OpenShop();
  void OpenCustomize();
  void OpenSettings();
  void CloseAndGoToMenu();
  void VideoLevelSkip();
  void OnLevelCompleted();
  void LoadNextLevel();
  void On5xClaim();
  void PreGameOver();
  void PreGameOver_B_Continue();
  void GameOverAndEnded();
  void PlayAgainFullReset();

  static void ResetClassFields();
  static void Describe(Describer<UIManager>& d);

 private:
  void OnSceneLoaded();
  Routine StartGameDelay();
  int32_t CurrentIndex() const;

  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
};

}  // namespace rp
