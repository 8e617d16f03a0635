/*
 * Runs the end of a level when an object tagged "Player" enters either of two triggers. EndTrigger
 * opens the chest through an animator it looks up and times the coin burst itself, while
 * EndTriggerS2 leaves both to an EndingChest. The tweens, the sound and haptic, and the delayed
 * level-complete screen are shared. Delays run as routines, so the entry handlers return without
 * waiting.
 */
#include "level_end/end_trigger.h"

#include "feedback/audio_manager.h"
#include "feedback/haptics_manager.h"
#include "level_end/ending_chest.h"
#include "platform/physics/collider.h"
#include "platform/tween/tween_system.h"
#include "screens/ui_manager.h"

namespace rp {
namespace {

// Counted from the ball's arrival: EndTrigger's burst comes at 2.2 + 0.5 = 2.7 s, half a second
// before the screen at 3.2 s.
constexpr float kLevelCompleteSeconds = 3.2f;
constexpr float kOpenDelaySeconds = 2.2f;
constexpr float kBurstDelaySeconds = 0.5f;
constexpr float kBurstSeconds = 5.0f;

void ReportEmpty(const Component& trigger, const char* field, const char* consequence) {
  trigger.LogError(std::string(field) + " is empty; " + consequence);
}

// An empty reference is passed over in silence here, as OnCreated has already reported it.
void SetShown(const ObjectRef& chest, bool shown) {
  if (SceneObject* object = chest.get()) object->SetActive(shown);
}

void PlayTweens(Engine& engine) {
  TweenSystem& tweens = engine.Service<TweenSystem>();
  tweens.PlayById("ETC1");
  tweens.PlayById("ETC2");
}

// The audio manager is reached through its static instance, which must be set by the time the ball
// arrives.
void Celebrate(Engine& engine) {
  AudioManager::instance->Play("Victory");
  HapticsManager::PlaySuccess(engine);
}

// Shared by both triggers: the level-complete screen a fixed time after the ball arrives. The
// trigger is passed so the routine's frame comes from its engine's pool, not the heap.
Routine CompleteLevelAfterDelay(Component& /*trigger*/) {
  co_await WaitSeconds{kLevelCompleteSeconds};
  UIManager::UIMInstance->OnLevelCompleted();
}

}  // namespace

void EndTrigger::OnCreated() {
  if (levelTreasureChest.IsMissing()) ReportEmpty(*this, "EndTrigger.levelTreasureChest", "no chest is shown");
  if (CoinBurstEffect.IsMissing()) ReportEmpty(*this, "EndTrigger.CoinBurstEffect", "the chest bursts no coins");
}

void EndTrigger::OnEnabled() {
  // The callback captures this, so the token is kept for OnDisabled to end the subscription.
  sceneLoadedToken_ = engine().SubscribeSceneLoaded(*this, [this] { OnSceneLoaded(); });
}

void EndTrigger::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

void EndTrigger::OnFirstFrame() { SetShown(levelTreasureChest, false); }

// A hidden chest is still the chest, so inactive children count.
void EndTrigger::OnSceneLoaded() {
  const EndingChest* chest = object().FindInChildren<EndingChest>(true);
  // Only the first EndingChest found is tried: if its object has no Animator, anim ends up empty
  // even when another chest below has one. The result replaces whatever anim held before.
  anim = chest ? chest->object().Find<Animator>() : nullptr;
  if (anim.IsMissing()) {
    LogError(
        "EndTrigger.anim found no EndingChest with an Animator on this object "
        "or its children; the chest stays shut");
  }
}

void EndTrigger::OnTriggerEntered(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  // Started first, but its opening wait of 2.2 s means the chest is already shown when the
  // animator's flag is set.
  StartRoutine(OpenChest_Co());
  PlayTweens(engine());
  SetShown(levelTreasureChest, true);
  StartRoutine(LevelCompleteEndingSequence());
  Celebrate(engine());
}

// Also offered as an operation, so it can be called without the ball's arrival or the delay.
void EndTrigger::OpenChest() {
  if (Animator* animator = anim.get()) animator->SetBool("OpenChest", true);
}

Routine EndTrigger::OpenChest_Co() {
  co_await WaitSeconds{kOpenDelaySeconds};
  OpenChest();
  co_await WaitSeconds{kBurstDelaySeconds};
  // Read only after both waits, so a burst object that has gone in the meantime is skipped.
  if (SceneObject* burst = CoinBurstEffect.get()) {
    burst->SetActive(true);
    engine().RemoveAfter(*burst, kBurstSeconds);
  }
}

// Not a coroutine itself: it hands back the shared routine for StartRoutine to run.
Routine EndTrigger::LevelCompleteEndingSequence() { return CompleteLevelAfterDelay(*this); }

void EndTrigger::Describe(Describer<EndTrigger>& d) {
  d.Doc("Ends the level: opens the chest itself, plays \"Victory\" and shows the level-complete screen 3.2 s later.")
      .Field("levelTreasureChest", &EndTrigger::levelTreasureChest, "the chest, hidden until the ball arrives")
      .Field("anim", &EndTrigger::anim,
             "the chest's animator: the one beside the first EndingChest on this object or below (looked up at every "
             "load)")
      .Field("CoinBurstEffect", &EndTrigger::CoinBurstEffect,
             "switched on 2.7 s after the ball arrives, removed 5 s later")
      .Operation("OpenChest", &EndTrigger::OpenChest, "set the animator's \"OpenChest\" to true");
}

void EndTriggerS2::OnCreated() {
  if (levelTreasureChest.IsMissing()) ReportEmpty(*this, "EndTriggerS2.levelTreasureChest", "no chest is shown");
  if (EC.IsMissing()) ReportEmpty(*this, "EndTriggerS2.EC", "no chest opens");
}

void EndTriggerS2::OnEnabled() {
  sceneLoadedToken_ = engine().SubscribeSceneLoaded(*this, [this] { HideChest(); });
}

void EndTriggerS2::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

// Hides the chest as the load callback does, which covers a trigger that was not yet subscribed
// when its scene loaded.
void EndTriggerS2::OnFirstFrame() { HideChest(); }

void EndTriggerS2::HideChest() { SetShown(levelTreasureChest, false); }

void EndTriggerS2::OnTriggerEntered(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  SetShown(levelTreasureChest, true);
  // EndingChest waits 1.5 s before opening and 0.8 s more before the burst, so the coins come at
  // 2.3 s, 0.9 s ahead of the screen.
  if (EndingChest* chest = EC.get()) chest->EndingChestAnim();
  PlayTweens(engine());
  StartRoutine(LevelCompleteEndingSequence());
  Celebrate(engine());
}

Routine EndTriggerS2::LevelCompleteEndingSequence() { return CompleteLevelAfterDelay(*this); }

void EndTriggerS2::Describe(Describer<EndTriggerS2>& d) {
  d.Doc(
       "Ends the level: shows the chest, lets its EndingChest open it, plays \"Victory\" and shows the "
       "level-complete screen 3.2 s later.")
      .Field("levelTreasureChest", &EndTriggerS2::levelTreasureChest,
             "the chest, hidden until the ball arrives and at every load")
      .Field("EC", &EndTriggerS2::EC, "the chest component that runs the opening");
}

}  // namespace rp
