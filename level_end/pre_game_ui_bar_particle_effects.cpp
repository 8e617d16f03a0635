/*
 * Runs a countdown shown by a ring's fill and by an object turned in step with it, then asks the
 * UI manager to return to the main menu. OnFrame drives both halves: CountDown lowers progress and
 * updates the visuals, and RunOut follows once progress is low enough. OnEnabled sets progress
 * back to 1, so a value from scene data does not outlast enabling.
 */
#include "level_end/pre_game_ui_bar_particle_effects.h"

#include <algorithm>

#include "screens/ui_manager.h"

namespace rp {
namespace {

constexpr float kSharePerSecond = 0.125f;  // a full ring empties in 8 s
constexpr float kRunOutAt = 0.001f;
constexpr glm::vec3 kScreenAxis{0.0f, 0.0f, 1.0f};

}  // namespace

void PreGameUiBarParticleEffects::OnEnabled() {
  progress = 1.0f;
  toldNoScreenFlow_ = false;
  // A missing visual is only reported: CountDown skips it and the countdown still runs to its end.
  if (EffectHolder.IsMissing()) LogError("PreGameUiBarParticleEffects.EffectHolder is missing");
  if (CircleImage.IsMissing()) LogError("PreGameUiBarParticleEffects.CircleImage is missing");
}

void PreGameUiBarParticleEffects::OnFrame() {
  // Both calls can happen in one frame: at 0.002 left, a 1/60 s step takes about 0.0021, so
  // progress drops below 0 and RunOut follows at once.
  if (progress > 0.0f) CountDown();
  if (progress <= kRunOutAt) RunOut();
}

// The ring shows the share from before this frame's step, so it trails the holder by a frame.
void PreGameUiBarParticleEffects::CountDown() {
  if (Image* ring = CircleImage.get()) ring->fillAmount = std::clamp(progress, 0.0f, 1.0f);
  progress -= kSharePerSecond * engine().time().deltaTime();
  if (SceneObject* holder = EffectHolder.get()) {
    // The angle goes from -360 degrees at the start to 0 at the end, one full turn; at progress
    // 0.75 it is -270.
    holder->transform().SetRotation(glm::angleAxis(glm::radians(progress * -360.0f), kScreenAxis));
  }
}

// Asked again every frame until this screen goes away.
void PreGameUiBarParticleEffects::RunOut() {
  if (UIManager* screens = UIManager::UIMInstance.get()) {
    screens->OnReloadStartMainMenuUI();
  } else if (!toldNoScreenFlow_) {
    toldNoScreenFlow_ = true;
    LogError("PreGameUiBarParticleEffects: no UIManager to reload the level");
  }
}

void PreGameUiBarParticleEffects::Describe(Describer<PreGameUiBarParticleEffects>& d) {
  d.Doc(
       "Continue countdown: the ring empties over 8 s of game time while EffectHolder turns once; "
       "at 0.001 or below it calls UIManager.OnReloadStartMainMenuUI every frame.")
      .Field("EffectHolder", &PreGameUiBarParticleEffects::EffectHolder,
             "turned about the screen axis by progress x -360 degrees")
      .Field("CircleImage", &PreGameUiBarParticleEffects::CircleImage, "the ring; its radial fill shows progress")
      .Field("progress", &PreGameUiBarParticleEffects::progress,
             "share of the countdown left, 1 down to 0; 1 whenever enabled");
}

}  // namespace rp
