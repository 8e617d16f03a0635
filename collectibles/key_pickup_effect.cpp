#include "collectibles/key_pickup_effect.h"

#include "feedback/audio_manager.h"
#include "game_state/game_manager.h"
#include "game_state/progress.h"
#include "platform/physics/collider.h"
#include "platform/prefs/preference_store.h"
#include "platform/tween/tween_system.h"

namespace rp {
namespace {

constexpr float kEffectSeconds = 3.0f;

}  // namespace

void KeyPickupEffect::OnTriggerEntered(Collider& other) {
  SceneObject& entering = other.object();
  if (entering.CompareTag("Player")) {
    PlaySound("KeyPickUpEffect");
    ShowEffectAt(entering);
    IncreaseKey();
    object().SetActive(false);
    engine().Service<TweenSystem>().PlayById("KPU1");
  }
  if (entering.CompareTag("EndTrigger")) {
    PlaySound("KeyLostSound");
    ShowEffectAt(entering);
    object().SetActive(false);
  }
}

// Adds to what the store holds, so a restore or a stored write since the last load is kept.
void KeyPickupEffect::IncreaseKey() {
  progress::InMemoryWrite(*this, keys::Keys, GameManager::Keys, 1);
  engine().prefs().Save();
}

// Made directly, not pooled: a key is taken or lost at most once a level.
void KeyPickupEffect::ShowEffectAt(const SceneObject& where) {
  if (!KeyPickUpEffect) {
    LogError("KeyPickupEffect.KeyPickUpEffect has no template; no effect shown");
    return;
  }
  const Transform& at = where.transform();
  engine().RemoveAfter(engine().Instantiate(*KeyPickUpEffect, at.position(), at.rotation()), kEffectSeconds);
}

// A missing sound player must not cost the player the key.
void KeyPickupEffect::PlaySound(std::string_view name) {
  if (AudioManager* audio = AudioManager::instance.get()) {
    audio->Play(name);
  } else {
    LogError("KeyPickupEffect: no AudioManager to play \"" + std::string(name) + "\"");
  }
}

void KeyPickupEffect::Describe(Describer<KeyPickupEffect>& d) {
  d.Doc("The key's contacts: the ball takes it and \"Keys\" grows by one and is saved; the end trigger loses it.")
      .Field("KeyPickUpEffect", &KeyPickupEffect::KeyPickUpEffect,
             "effect made where the key is taken or lost, removed 3 s later");
}

}  // namespace rp
