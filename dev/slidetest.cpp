/*
 * Runs the inherited meter outside the real game. One instance survives loads and, at each load,
 * finds the ball's flag holder again and sets up the display. Physics steps then advance the
 * meter, while the buttons raise its pickup value or request another scene.
 */
#include "dev/slidetest.h"

namespace rp {

Ref<Slidetest> Slidetest::STInstance;

void Slidetest::OnCreated() {
  // Set before the duplicate check, so an instance about to be removed still applies the 30 frames
  // per second target.
  engine().time().SetTargetFrameRate(30);
  if (!STInstance.IsMissing()) {
    engine().Remove(object());
    return;
  }
  // Claimed only by the first instance; ones that arrive later have already returned above.
  STInstance = this;
  engine().MarkSurvivesLoads(object());
}

void Slidetest::OnEnabled() {
  // The subscription lasts only while the component is enabled, and the token kept here is what
  // OnDisabled needs to end it.
  sceneLoadedToken_ = engine().SubscribeSceneLoaded(*this, [this] { OnSceneLoaded(); });
}

void Slidetest::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

void Slidetest::OnSceneLoaded() {
  SceneObject* ball = engine().FindWithTag("Player");
  // This object outlives scenes, so a holder found in an earlier one may be gone. The reference is
  // replaced at every load, and becomes null when no object has the tag.
  cpi = ball ? ball->Find<CheckpointInvincibility>() : nullptr;
  SetUpMeterDisplay();
}

void Slidetest::OnPhysicsStep() {
  // Inside a physics step the frame time is the step length: 1 per second of game time.
  StepMeter(*cpi, engine().time().deltaTime(), nullptr);
}

// Changes the value only; the meter itself is stepped from OnPhysicsStep. Two presses add 10.
void Slidetest::VisitPickUpButton() { VisitPickUp += 5.0f; }
// These buttons ask for scenes by name, not by index, so a renamed scene needs its button changed
// too.
void Slidetest::gotoSc1() { engine().RequestLoad(std::string("sc 1")); }
void Slidetest::gotoSc2() { engine().RequestLoad(std::string("sc 2")); }
void Slidetest::Lvl1() { engine().RequestLoad(std::string("Lvl 1")); }

void Slidetest::Describe(Describer<Slidetest>& d) {
  d.Doc("The invincibility meter for test scenes, stepped once per physics step, without sound.")
      .ClassField("STInstance", &Slidetest::STInstance, "the surviving instance")
      // The meter's fields in the order this component has always listed them.
      .RecordFields<InvincibilityMeter>({"VisitPickUp", "InvincibilityTimeElapsed", "PickupForInvincibility",
                                         "InvincibilityDuration", "InvincibilitySlider", "Gradient1",
                                         "InvincibilityFill", "NotInvincibilityslider", "Gradient2",
                                         "NotInvincibilityFill", "NotInvincibilityHUD", "InvincibilityHUD"})
      .Field("cpi", &Slidetest::cpi, "the ball's flag holder (looked up at every scene load)")
      .Operation("VisitPickUpButton", &Slidetest::VisitPickUpButton, "add 5 to the meter, as a checkpoint would")
      .Operation("gotoSc1", &Slidetest::gotoSc1, "load the scene \"sc 1\"")
      .Operation("gotoSc2", &Slidetest::gotoSc2, "load the scene \"sc 2\"")
      .Operation("Lvl1", &Slidetest::Lvl1, "load the scene \"Lvl 1\"");
}

}  // namespace rp
