/*
 * Turns mouse presses into flips of a chest between shut and open. Each frame lowers the cool-down
 * and follows the buttons; a press made over the chest after the cool-down reaches Click, which
 * plays the reaction, restarts the cool-down and flips isClosed. That flag also picks which
 * animation plays.
 */
#include "level_end/chest_interactivity_script.h"

#include "platform/physics/pointer_ray.h"

namespace rp {
namespace {

constexpr float kCoolDownSeconds = 1.25f;

}  // namespace

// A chest that cannot play what its flags ask for is reported once; its clicks still flip it.
void ChestInteractivityScript::OnCreated() {
  anim = object().Find<Animator>();
  source = object().Find<AudioSource>();
  const std::string here = "ChestInteractivityScript.";
  // These checks mirror Click, where UseAnimations alone gates the sound and the animation needs
  // UseSoundEffects as well.
  if (UseAnimations && source.IsMissing()) LogError(here + "source: no AudioSource on this object; clicks are silent");
  if (UseAnimations && UseSoundEffects && anim.IsMissing()) {
    LogError(here + "anim: no Animator on this object; clicks do not animate");
  }
}

void ChestInteractivityScript::OnFirstFrame() { isClosed = true; }

void ChestInteractivityScript::OnFrame() {
  AnimationCounter -= engine().time().deltaTime();
  // Called before the other tests and not inside the condition: skipping it during the cool-down
  // would leave wasDown_ stale, and a button held through it would then count as a new press.
  const bool clicked = ClickedThisFrame();
  if (clicked && AnimationCounter <= 0.0f && PointerOver(engine(), object())) Click();
}

// Either of the first two mouse buttons going down counts; the state is followed every frame,
// over the chest or not, so a button held while the pointer moves onto it is no click.
bool ChestInteractivityScript::ClickedThisFrame() {
  bool clicked = false;
  for (int button = 0; button < 2; ++button) {
    const bool down = engine().input().MouseButton(button);
    // The loop has no early exit, since both entries of wasDown_ must be updated each frame.
    clicked = clicked || (down && !wasDown_[button]);
    wasDown_[button] = down;
  }
  return clicked;
}

void ChestInteractivityScript::Click() {
  const bool wasClosed = isClosed;
  if (UseAnimations) {
    if (AudioSource* sound = source.get()) sound->Play();
    // The state name is built from the object's name: a shut chest called "Box" plays
    // "OpenAnimation_Box", so renaming the object breaks the link to its animations.
    Animator* animator = anim.get();
    if (UseSoundEffects && animator)
      animator->Play((wasClosed ? "OpenAnimation_" : "CloseAnimation_") + object().name());
  }
  // Set, not added, because the counter may be far below zero: from -30, adding would give -28.75
  // and no cool-down at all.
  AnimationCounter = kCoolDownSeconds;
  isClosed = !wasClosed;
}

void ChestInteractivityScript::Describe(Describer<ChestInteractivityScript>& d) {
  d.Doc("A chest that opens and closes when clicked; 1.25 s of game time between accepted clicks.")
      .Field("isInteractive", &ChestInteractivityScript::isInteractive, "kept for the level designer; unused")
      .Field("UseAnimations", &ChestInteractivityScript::UseAnimations, "a click plays the chest's sound")
      .Field("OpenAnimation", &ChestInteractivityScript::OpenAnimation, "kept for the level designer; unused")
      .Field("CloseAnimation", &ChestInteractivityScript::CloseAnimation, "kept for the level designer; unused")
      .Field("UseSoundEffects", &ChestInteractivityScript::UseSoundEffects,
             "with UseAnimations, a click also plays \"OpenAnimation_\" or \"CloseAnimation_\" and the chest's name")
      .Field("isClosed", &ChestInteractivityScript::isClosed, "the chest is shut; flips on every accepted click")
      .Field("anim", &ChestInteractivityScript::anim, "the animator on this object (looked up when created)")
      .Field("AnimationCounter", &ChestInteractivityScript::AnimationCounter,
             "cool-down in seconds; falls by the frame time every frame, without bound")
      .Field("source", &ChestInteractivityScript::source, "the audio source on this object (looked up when created)");
}

}  // namespace rp
