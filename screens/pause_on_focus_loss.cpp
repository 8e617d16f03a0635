/*
 * Passes the engine's focus-lost signal on to UIManager's pause operation, so panels, time scale
 * and haptic change as they do for the button. It listens only while enabled.
 */
#include "screens/pause_on_focus_loss.h"

#include "screens/ui_manager.h"

namespace rp {

void PauseOnFocusLoss::OnEnabled() {
  // The callback captures a plain this, so the token must be kept for OnDisabled to end the
  // subscription.
  token_ = engine().focusLost.Subscribe([this] { engine().Guard(*this, Hook::Operation, [this] { OnFocusLost(); }); });
}

void PauseOnFocusLoss::OnDisabled() { engine().focusLost.Unsubscribe(token_); }

void PauseOnFocusLoss::OnFocusLost() {
  UIManager* ui = UIManager::UIMInstance.get();
  // Pausing hides the in-game panel, so a second focus loss while paused also stops here.
  if (!ui || !ui->InGameUI || !ui->InGameUI->activeInHierarchy()) return;
  ui->OnPause();
}

void PauseOnFocusLoss::Describe(Describer<PauseOnFocusLoss>& d) {
  d.Doc("Pauses play, as the pause button does, when the window loses focus or the app goes to the background.")
      .Operation("OnFocusLost", &PauseOnFocusLoss::OnFocusLost, "what a focus loss does: pause while playing");
}

}  // namespace rp
