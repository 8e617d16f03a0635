/*
 * Replays a list of finger changes into the input. The constructor sorts the list by frame, and
 * each poll moves next_ forward over the changes that are due, turning them into press, move or
 * release calls.
 */
#include "platform/input/scripted_touch_source.h"

#include <algorithm>

namespace rp {

ScriptedTouchSource::ScriptedTouchSource(std::vector<ScriptedTouch> touches, glm::vec2 screenSize)
    : touches_(std::move(touches)), centre_(screenSize * 0.5f) {
  // Stable, so changes of the same frame keep the order they were given in.
  std::stable_sort(touches_.begin(), touches_.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
}

// With changes at frames 1, 3 and 3, a first poll at 3 applies all three and later ones none.
void ScriptedTouchSource::Poll(long frame, Input& input) {
  while (next_ < touches_.size() && touches_[next_].frame <= frame) Apply(touches_[next_++], input);
}

void ScriptedTouchSource::Apply(const ScriptedTouch& touch, Input& input) const {
  const glm::vec2 position = touch.position.value_or(centre_);
  switch (touch.action) {
    case ScriptedTouch::Action::Down: input.PressFinger(touch.finger, position); break;
    case ScriptedTouch::Action::Move: input.MoveFinger(touch.finger, position); break;
    case ScriptedTouch::Action::Up: input.ReleaseFinger(touch.finger); break;
  }
}

}  // namespace rp
