/*
 * Keeps one manager alive across scene loads and ties the stored level records, the coin and key
 * totals and the ball's components together. Creation settles which instance survives and records
 * the scene's index; each load then finds the new ball, raises the level record and clears the
 * play flags. Every frame refreshes the labels and, if the ball has its invincibility component,
 * steps the meter. The small components at the end steer which scene is loaded or switch the
 * surviving manager off.
 */
#include "game_state/game_manager.h"

#include "feedback/audio_manager.h"
#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene_io/field_codecs.h"
#include "track/ball_controller.h"
#include "track/checkpoint_invincibility.h"

namespace rp {

// These belong to the class, so they outlast any instance and keep their values until
// ResetClassFields or a later write.
Ref<GameManager> GameManager::GameManagerInstance;
int32_t GameManager::Coins = 0;
int32_t GameManager::Keys = 0;

void GameManager::ResetClassFields() {
  GameManagerInstance.Reset();
  Coins = 0;
  Keys = 0;
}

void GameManager::OnCreated() {
  if (GameManagerInstance.IsMissing()) {
    GameManagerInstance = this;
    engine().MarkSurvivesLoads(object());
  } else {
    engine().Remove(object());
  }
  // This also runs for a duplicate that is about to be removed. The survivor is created only once
  // and its load handler does not write the index, so a duplicate arriving with a later scene is
  // what records that scene here.
  engine().prefs().SetInt(keys::CurrentIndex, engine().activeScene().index);
  // A cpi that is already set skips the whole search, so bcs then keeps the value it had as well.
  if (cpi.IsMissing()) {
    FindBall();
    SetUpMeterDisplay();
  }
}

void GameManager::OnEnabled() {
  sceneLoadedToken_ = engine().SubscribeSceneLoaded(*this, [this] { OnSceneLoaded(); });
}

void GameManager::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

// HighestLevel reads the stored CurrentIndex, so that must already name the loaded scene.
void GameManager::OnSceneLoaded() {
  FindBall();
  SetUpMeterDisplay();
  HighestLevel();
  VisitPickUp = 0.0f;
  StartGame = false;
  // A start sequence cut short by the load would otherwise run again behind the next main menu.
  StartGameCamera = false;
}

// Both references are overwritten even when no ball is found, so none is left pointing at the
// previous scene's ball.
void GameManager::FindBall() {
  SceneObject* ball = engine().FindWithTag("Player");
  cpi = ball ? ball->Find<CheckpointInvincibility>() : nullptr;
  bcs = ball ? ball->Find<BallController>() : nullptr;
}

void GameManager::HighestLevel() {
  PreferenceStore& prefs = engine().prefs();
  const int32_t current = prefs.GetInt(keys::CurrentIndex);
  // The record only rises here: with 4 stored, entering level 5 stores 5, and going back to level
  // 2 leaves it at 5. An unset record counts as 1.
  if (prefs.GetInt(keys::HighestIndex, 1) < current) prefs.SetInt(keys::HighestIndex, prefs.GetInt(keys::CurrentIndex));
}

// Replaces the in-memory totals with the stored ones; before this they hold whatever the class
// fields held.
void GameManager::OnFirstFrame() {
  Keys = engine().prefs().GetInt(keys::Keys);
  Coins = engine().prefs().GetInt(keys::Coins);
  InvincibilityTimeElapsed = 0.0f;
}

void GameManager::OnFrame() {
  CheckpointInvincibility* flag = ShowLabels();
  // The sound is handed over as a callback, so StepMeter decides when it plays; AudioManager's
  // instance must exist by then.
  if (!flag) return;
  // The meter drains by the physics step length once per rendered frame, not by the frame time.
  StepMeter(*flag, engine().time().physicsStep(), [] { AudioManager::instance->Play("InvincibilitySFX"); });
}

CheckpointInvincibility* GameManager::ShowLabels() {
  const PreferenceStore& prefs = engine().prefs();
  const int32_t current = currentIndex_.Read(prefs);
  CurrentBuildIndex->ShowNumber(current);
  highestBuildIndex->ShowNumber(highestIndex_.Read(prefs));
  CurrentLevelText->ShowNumber(current, "LEVEL ");
  CheckpointInvincibility* flag = cpi.get();
  // Retries each frame while the component is missing, which picks up a ball that appears after
  // the load. At index 25 there is no retry, so a missing component stays null and OnFrame leaves
  // the meter alone.
  if (!flag && current != 25) {
    SceneObject* ball = engine().FindWithTag("Player");
    flag = ball ? ball->Find<CheckpointInvincibility>() : nullptr;
    cpi = flag;
  }
  return flag;
}

void GameManager::UpdateSkinIndex() { engine().prefs().SetInt(keys::SelectedSkinIndex, SelectedSkinIndex); }

// Needs a ball whose controller FindBall has found. The routine is the controller's, but it is
// started on this manager.
void GameManager::CheckPointRespawn() { StartRoutine(bcs->CheckPointRespawnRoutine()); }

void GameManager::ResetLevelProgress() {
  // Only the record is reset; the current index and the totals stay. If CurrentIndex is still
  // above 1 at the next load, HighestLevel raises the record again.
  engine().prefs().SetInt(keys::HighestIndex, 1);
  engine().log().Info("Game reset");
}

void GameManager::CoinPickUpToUI() {
  SceneObject& spawnPos = *CoinSpawnPos;
  // Checked before the total changes, so a missing template throws without adding a coin.
  if (!CoinPickUpEffect) throw MissingReference("CoinPickUpEffect has no template");
  engine().Instantiate(*CoinPickUpEffect, spawnPos.transform().position(), glm::quat(1, 0, 0, 0), &spawnPos, true);
  progress::InMemoryWrite(*this, keys::Coins, Coins, 1);
}

// Meant to be called repeatedly: each call takes off one frame's time, so a delay of 0.5 with
// frames of 0.25 s requests the load on the second call. The delay is not refilled here, so once
// it is spent every further call requests the load at once.
void GameManager::Restart() {
  StartGame = false;
  restartDelay -= engine().time().deltaTime();
  if (restartDelay <= 0.0f) engine().RequestLoad(engine().prefs().GetInt(keys::CurrentIndex));
}

void GameManager::Describe(Describer<GameManager>& d) {
  d.Doc("The game root's manager: level records, coin and key totals, the play flag and the meter's values.")
      .ClassField("GameManagerInstance", &GameManager::GameManagerInstance, "the surviving instance")
      .Field("StartGame", &GameManager::StartGame, "play has begun: the ball reacts to the finger")
      .Field("StartGameCamera", &GameManager::StartGameCamera, "request for the start camera sequence")
      .Field("CurrentBuildIndex", &GameManager::CurrentBuildIndex, "shows \"CurrentIndex\"")
      .Field("highestBuildIndex", &GameManager::highestBuildIndex, "shows \"HighestIndex\"")
      .ClassField("Coins", &GameManager::Coins, "in-memory coin total")
      .Field("CoinsAtLevelStart", &GameManager::CoinsAtLevelStart, "snapshot of \"Coins\" taken when play starts")
      .ClassField("Keys", &GameManager::Keys, "in-memory key total")
      .Field("KeysAtLevelStart", &GameManager::KeysAtLevelStart, "snapshot of \"Keys\" taken when play starts")
      .Field("restartDelay", &GameManager::restartDelay, "seconds Restart counts down before it reloads")
      .Field("cpi", &GameManager::cpi, "the ball's invincibility component (looked up)")
      .Field("bcs", &GameManager::bcs, "the ball's controller (looked up)")
      .Field("CurrentLevelText", &GameManager::CurrentLevelText, "shows LEVEL and \"CurrentIndex\"")
      .RecordFields<InvincibilityMeter>()
      .Field("CoinPickUpEffect", &GameManager::CoinPickUpEffect, "effect made by CoinPickUpToUI")
      .Field("CoinSpawnPos", &GameManager::CoinSpawnPos, "where CoinPickUpToUI places the effect, and its parent")
      .Field("SelectedSkinIndex", &GameManager::SelectedSkinIndex, "index of the selected skin")
      .Operation("UpdateSkinIndex", &GameManager::UpdateSkinIndex, "store SelectedSkinIndex")
      .Operation("CheckPointRespawn", &GameManager::CheckPointRespawn, "put the ball back at its last checkpoint")
      .Operation("ResetLevelProgress", &GameManager::ResetLevelProgress, "set \"HighestIndex\" to 1")
      .Operation("CoinPickUpToUI", &GameManager::CoinPickUpToUI, "show the coin effect and add one coin")
      .Operation("Restart", &GameManager::Restart, "count restartDelay down; reload the level once it is spent");
}

// The manager survives loads, so it stays inactive in later scenes until something activates it
// again. While its component is disabled it is unsubscribed and does not handle loads.
void LastLevel::OnFirstFrame() { GameManager::GameManagerInstance->object().SetActive(false); }

// Goes by the highest level reached, not the last one played, so after ResetLevelProgress this
// requests scene 1.
void SetLevel::OnFirstFrame() { engine().RequestLoad(engine().prefs().GetInt(keys::HighestIndex)); }

// From scene 4 this requests scene 5. HighestIndex is not touched here; it follows from
// HighestLevel once the new scene has loaded.
void LevelComplete::LoadNextLevel() { engine().RequestLoad(engine().activeScene().index + 1); }

}  // namespace rp
