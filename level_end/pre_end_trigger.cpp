/*
 * Reacts to the player entering a trigger volume: the ball's controls are switched off, and a
 * routine shows six effect objects in three left-right pairs, with a pop sound for each pair. The
 * effects are checked once at creation and hidden on enabling, then shown by the routine. An
 * unassigned effect or ball is logged and passed over, and the rest of the sequence still runs.
 */
#include "level_end/pre_end_trigger.h"

#include <array>

#include "feedback/audio_manager.h"
#include "platform/physics/collider.h"

namespace rp {
namespace {

constexpr float kPairGapSeconds = 0.35f;
// Longer than the 0.7 s between the first and third pair, so the first pair is still in the scene
// when the last appears.
constexpr float kEffectSeconds = 3.0f;

// Pairs each field with its name, so the check and the hiding loop share one list and the log can
// say which field is empty.
constexpr std::array<std::pair<ObjectRef PreEndTrigger::*, const char*>, 6> kEffects{{
    {&PreEndTrigger::CPosL1, "CPosL1"},
    {&PreEndTrigger::CPosL2, "CPosL2"},
    {&PreEndTrigger::CPosL3, "CPosL3"},
    {&PreEndTrigger::CPosR1, "CPosR1"},
    {&PreEndTrigger::CPosR2, "CPosR2"},
    {&PreEndTrigger::CPosR3, "CPosR3"},
}};

}  // namespace

// A missing effect is reported once here; the celebration then goes on without it.
void PreEndTrigger::OnCreated() {
  for (const auto& [field, name] : kEffects) {
    if ((this->*field).IsMissing()) {
      LogError(std::string("PreEndTrigger.") + name + " is empty; that effect is left out");
    }
  }
}

void PreEndTrigger::OnEnabled() {
  for (const auto& [field, name] : kEffects) {
    // Effects saved as active in the scene would otherwise be visible before the ball arrives.
    if (SceneObject* effect = (this->*field).get()) effect->SetActive(false);
  }
}

void PreEndTrigger::OnTriggerEntered(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  if (BallController* ball = bcs.get()) {
    ball->CanMove = false;
    ball->isMoving = true;
  } else {
    LogError("PreEndTrigger.bcs is empty; the ball keeps its controls");
  }
  // Started even without a ball, so the celebration does not depend on bcs.
  StartRoutine(MiniPause());
}

// A coroutine: the waits spread it over several frames, while OnTriggerEntered returns without
// waiting for it.
Routine PreEndTrigger::MiniPause() {
  Show(CPosL1);
  Pop();
  Show(CPosR1);
  co_await WaitSeconds{kPairGapSeconds};
  Pop();
  Show(CPosL2);
  Show(CPosR2);
  co_await WaitSeconds{kPairGapSeconds};
  Pop();
  Show(CPosL3);
  Show(CPosR3);
}

// Each effect plays once: it is removed a few seconds after it is shown.
void PreEndTrigger::Show(const ObjectRef& effect) {
  SceneObject* shown = effect.get();
  if (!shown) return;
  shown->SetActive(true);
  engine().RemoveAfter(*shown, kEffectSeconds);
}

void PreEndTrigger::Pop() { AudioManager::instance->Play("Pop"); }

void PreEndTrigger::Describe(Describer<PreEndTrigger>& d) {
  d.Doc("Takes the ball out of the finger's control before the end and pops three pairs of celebration effects.")
      .Field("CPosL1", &PreEndTrigger::CPosL1, "left effect of the first pair")
      .Field("CPosR1", &PreEndTrigger::CPosR1, "right effect of the first pair")
      .Field("CPosL2", &PreEndTrigger::CPosL2, "left effect of the second pair")
      .Field("CPosR2", &PreEndTrigger::CPosR2, "right effect of the second pair")
      .Field("CPosL3", &PreEndTrigger::CPosL3, "left effect of the third pair")
      .Field("CPosR3", &PreEndTrigger::CPosR3, "right effect of the third pair")
      .Field("CelebrationFX1and2", &PreEndTrigger::CelebrationFX1and2, "kept for the level designer; unused")
      .Field("CelebrationFX3", &PreEndTrigger::CelebrationFX3, "kept for the level designer; unused")
      .Field("bcs", &PreEndTrigger::bcs, "the ball whose control is taken away");
}

}  // namespace rp
