/*
 * Runs the pause screen's buttons by setting the engine's time scale to 0 or 1 and keeping a
 * class-wide flag in step with it. Reload and quit go straight to the engine and touch neither.
 */
#include "screens/pause_menu.h"

namespace rp {

bool PauseMenu::GameIsPaused = false;

// The flag is static and outlives each PauseMenu object, so it needs this explicit return to its
// starting value.
void PauseMenu::ResetClassFields() { GameIsPaused = false; }

void PauseMenu::Resume() {
  engine().time().SetTimeScale(1.0f);
  GameIsPaused = false;
}

void PauseMenu::Pause() {
  engine().time().SetTimeScale(0.0f);
  GameIsPaused = true;
}

// By name, so it reloads whichever scene is showing.
void PauseMenu::LoadMenu() { engine().RequestLoad(engine().activeScene().name); }

void PauseMenu::Quit() {
  engine().log().Info("quit");
  engine().Quit();
}

void PauseMenu::Describe(Describer<PauseMenu>& d) {
  d.Doc("Pause-screen buttons: pause, resume, reload the scene, quit.")
      .ClassField("GameIsPaused", &PauseMenu::GameIsPaused, "set by Pause, cleared by Resume; nothing reads it")
      .Operation("Resume", &PauseMenu::Resume, "time scale 1")
      .Operation("Pause", &PauseMenu::Pause, "time scale 0")
      .Operation("LoadMenu", &PauseMenu::LoadMenu, "reload the active scene by name")
      .Operation("Quit", &PauseMenu::Quit, "log \"quit\" and quit the game");
}

}  // namespace rp
