/*
 * Moves scene objects to named poses. SetBool and Play choose a state, Enter records the part's
 * present pose as the starting point and restarts the timer, and OnFrame advances the timer and
 * lets Pose blend towards the target. One state is current at a time, and the index, timer and
 * starting pose all belong to it, so entering another state leaves an unfinished part where it had
 * got to. The index points into states, so that list must not be reordered or shortened while a
 * state is current.
 */
#include "platform/anim/animator.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace rp {

void AnimatorParameter::Describe(Describer<AnimatorParameter>& d) {
  d.Doc("A bool parameter of an Animator.")
      .Field("name", &AnimatorParameter::name, "what SetBool names, exact")
      .Field("value", &AnimatorParameter::value, "current value");
}

void AnimatorState::Describe(Describer<AnimatorState>& d) {
  d.Doc("A pose of one part that an Animator glides to.")
      .Field("name", &AnimatorState::name, "what Play names, exact")
      .Field("part", &AnimatorState::part, "the object moved; null moves the animator's own object")
      .Field("position", &AnimatorState::position, "local position at the end")
      .Field("rotation", &AnimatorState::rotation, "local rotation at the end")
      .Field("seconds", &AnimatorState::seconds, "seconds of game time the glide lasts; 0 or less: at once")
      .Field("enterWhen", &AnimatorState::enterWhen,
             "bool parameter whose change enters this state; empty: by name only")
      .Field("enterWhenValue", &AnimatorState::enterWhenValue, "the value of enterWhen that enters it");
}

void Animator::OnCreated() {
  if (entryState.empty()) return;
  AnimatorState* entry = FindState(entryState);
  if (!entry) return ReportUnknown("entryState", entryState);
  Enter(*entry);
  Pose(1.0f);
}

void Animator::OnFrame() {
  if (current_ < 0) return;
  const AnimatorState& state = states[static_cast<size_t>(current_)];
  // Once the glide is over the part is no longer written to, so other code can move it.
  if (elapsed_ >= state.seconds) return;
  elapsed_ += engine().time().deltaTime();
  // The cap makes the last step land exactly on the pose: with 0.25 s to fill, an elapsed 0.26 s
  // would give 1.04 and overshoot.
  Pose(state.seconds > 0.0f ? std::min(elapsed_ / state.seconds, 1.0f) : 1.0f);
}

// The value is stored even if no state responds to it. The former value is not compared, so
// setting the same value again enters its state if another has been entered since.
void Animator::SetBool(std::string_view parameter, bool value) {
  AnimatorParameter* found = FindParameter(parameter);
  if (!found) return ReportUnknown("parameters", parameter);
  found->value = value;
  for (AnimatorState& state : states) {
    // The first match in list order wins. Passing over the current state keeps a repeated call
    // from restarting its glide.
    if (state.enterWhen == parameter && state.enterWhenValue == value && currentState != state.name) {
      Enter(state);
      return;
    }
  }
}

// An unknown name reads as false and, unlike in SetBool, is not logged.
bool Animator::GetBool(std::string_view parameter) const {
  const auto found = std::find_if(parameters.begin(), parameters.end(),
                                  [&](const AnimatorParameter& p) { return p.name == parameter; });
  return found != parameters.end() && found->value;
}

// Unlike SetBool, this enters the state even when it is already current, which restarts its timer
// from the part's present pose.
void Animator::Play(std::string_view state) {
  AnimatorState* found = FindState(state);
  if (!found) return ReportUnknown("states", state);
  Enter(*found);
}

AnimatorParameter* Animator::FindParameter(std::string_view name) {
  const auto found =
      std::find_if(parameters.begin(), parameters.end(), [&](const AnimatorParameter& p) { return p.name == name; });
  return found == parameters.end() ? nullptr : &*found;
}

AnimatorState* Animator::FindState(std::string_view name) {
  const auto found = std::find_if(states.begin(), states.end(), [&](const AnimatorState& s) { return s.name == name; });
  return found == states.end() ? nullptr : &*found;
}

// The glide starts from where the part is now, so entering a state mid-glide never jumps.
void Animator::Enter(AnimatorState& state) {
  // The index comes from pointer arithmetic, so the argument must be an element of states itself,
  // never a copy.
  current_ = static_cast<int>(&state - states.data());
  currentState = state.name;
  elapsed_ = 0.0f;
  const Transform& part = PartOf(state);
  fromPosition_ = part.localPosition();
  fromRotation_ = part.localRotation();
  // A state without a duration has to be posed here, because OnFrame returns early when the
  // elapsed 0 is not below its seconds.
  if (state.seconds <= 0.0f) Pose(1.0f);
}

void Animator::Pose(float fraction) {
  const AnimatorState& state = states[static_cast<size_t>(current_)];
  Transform& part = PartOf(state);
  // Blends from the stored starting pose, not the present one, so progress depends on elapsed time
  // and not on the number of frames.
  part.SetLocalPosition(glm::mix(fromPosition_, state.position, fraction));
  part.SetLocalRotation(glm::slerp(fromRotation_, state.rotation, fraction));
}

Transform& Animator::PartOf(const AnimatorState& state) const {
  return state.part ? state.part->transform() : transform();
}

void Animator::ReportUnknown(const char* field, std::string_view name) const {
  LogError(std::string("Animator.") + field + " has no \"" + std::string(name) + "\"");
}

void Animator::Describe(Describer<Animator>& d) {
  d.Doc("Poses of parts entered by name or by bool parameters, glided to in game time.")
      .Field("parameters", &Animator::parameters, "the bool parameters")
      .Field("states", &Animator::states, "the poses")
      .Field("entryState", &Animator::entryState, "state taken at once when created; empty: none")
      .Field("currentState", &Animator::currentState, "the state entered last (run time)");
}

}  // namespace rp
