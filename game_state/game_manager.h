#pragma once

#include "game_state/invincibility_meter.h"
#include "game_state/progress.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

class BallController;
class CheckpointInvincibility;

// Lives for the whole run on the game root: records the level being played and the highest one
// reached, holds the coin and key totals and the play flag, and finds the ball after every load.
// Each level scene brings its own copy, which records the scene's build index and removes itself.
class GameManager : public Component, public InvincibilityMeter {
 public:
  static Ref<GameManager> GameManagerInstance;
  bool StartGame = false;
  bool StartGameCamera = false;
  Ref<TextLabel> CurrentBuildIndex;
  Ref<TextLabel> highestBuildIndex;
  static int32_t Coins;
  int32_t CoinsAtLevelStart = 0;
  static int32_t Keys;
  int32_t KeysAtLevelStart = 0;
  float restartDelay = 1.0f;
  Ref<CheckpointInvincibility> cpi;
  Ref<BallController> bcs;
  Ref<TextLabel> CurrentLevelText;
  TemplateRef CoinPickUpEffect;
  ObjectRef CoinSpawnPos;
  int32_t SelectedSkinIndex = 0;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  void UpdateSkinIndex();
  void CheckPointRespawn();
  void ResetLevelProgress();
  void CoinPickUpToUI();
  void Restart();

  static void ResetClassFields();
  static void Describe(Describer<GameManager>& d);

 private:
  void OnSceneLoaded();
  void FindBall();
  void HighestLevel();
  // Also looks the ball's invincibility up again while it is missing, and returns it.
  CheckpointInvincibility* ShowLabels();

  Signal<const SceneInfo&, LoadMode>::Token sceneLoadedToken_ = 0;
  WatchedInt currentIndex_{keys::CurrentIndex};
  WatchedInt highestIndex_{keys::HighestIndex};
};

// Switches the surviving game manager off for good (the last level).
class LastLevel : public Component {
 public:
  void OnFirstFrame() override;
  static void Describe(Describer<LastLevel>& d) { d.Doc("Deactivates the game root before its first frame."); }
};

// Loads the highest level reached.
class SetLevel : public Component {
 public:
  void OnFirstFrame() override;
  static void Describe(Describer<SetLevel>& d) {
    d.Doc("Loads the scene at \"HighestIndex\" (absent: 0) before its first frame.");
  }
};

// Loads the scene after the active one in the build list.
class LevelComplete : public Component {
 public:
  void LoadNextLevel();
  static void Describe(Describer<LevelComplete>& d) {
    d.Doc("Loads the next scene by build index.")
        .Operation("LoadNextLevel", &LevelComplete::LoadNextLevel, "load the active scene's build index + 1");
  }
};

}  // namespace rp
