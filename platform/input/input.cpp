/*
 * Keeps the live touches packed in the first count_ slots, in the order the fingers went down.
 * BeginFrame drops ended touches and settles the rest, and the source's calls then edit phases in
 * place for the game to read. While a touch is down, the pointer is read from the first slot.
 */
#include "platform/input/input.h"

#include <stdexcept>
#include <string>

namespace rp {
namespace {

bool IsEnded(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled; }

}  // namespace

const Touch& Input::GetTouch(int index) const {
  if (index < 0 || index >= count_) {
    throw std::out_of_range("touch " + std::to_string(index) + " asked for, but " + std::to_string(count_) +
                            " touches are down");
  }
  return slots_[index].touch;
}

bool Input::MouseButton(int button) const { return button >= 0 && button < kMouseButtons && mouse_[button]; }

glm::vec2 Input::PointerPosition() const { return count_ > 0 ? slots_[0].touch.position : pointer_; }

bool Input::IsPointerOverUi() const { return overUi_ && overUi_(PointerPosition()); }

void Input::BeginFrame() {
  // Saved before ended touches are dropped, so the pointer keeps the last finger's position once
  // count_ reaches 0.
  pointer_ = PointerPosition();
  int kept = 0;
  for (int i = 0; i < count_; ++i) {
    Slot slot = slots_[i];
    if (IsEnded(slot.touch.phase)) continue;
    // A tap that went down and up last frame turns from Began to Ended here, and is dropped a
    // frame later.
    slot.touch.phase = slot.endNextFrame.value_or(TouchPhase::Stationary);
    slot.endNextFrame.reset();
    slots_[kept++] = slot;
  }
  count_ = kept;
}

void Input::PressFinger(int finger, glm::vec2 position) {
  if (finger < 0 || finger >= kMaxFingers) return;
  Slot* slot = Find(finger);
  if (!slot) {
    // Slots hold different fingers from 0 to 9, so with this one absent count_ is at most 9.
    slots_[count_++] = {{finger, TouchPhase::Began, position}, std::nullopt};
    return;
  }
  slot->endNextFrame.reset();
  // Comes before the move, since MoveFinger ignores an ended touch and would leave the old
  // position.
  if (IsEnded(slot->touch.phase)) slot->touch.phase = TouchPhase::Moved;
  MoveFinger(finger, position);
}

void Input::MoveFinger(int finger, glm::vec2 position) {
  Slot* slot = Find(finger);
  if (!slot || IsEnded(slot->touch.phase)) return;
  if (slot->touch.phase == TouchPhase::Stationary && position != slot->touch.position) {
    slot->touch.phase = TouchPhase::Moved;
  }
  slot->touch.position = position;
}

void Input::EndFinger(int finger, TouchPhase phase) {
  Slot* slot = Find(finger);
  if (!slot || IsEnded(slot->touch.phase)) return;
  if (slot->touch.phase == TouchPhase::Began) {
    slot->endNextFrame = phase;
  } else {
    slot->touch.phase = phase;
  }
}

void Input::SetMouseButton(int button, bool down) {
  if (button >= 0 && button < kMouseButtons) mouse_[button] = down;
}

Input::Slot* Input::Find(int finger) {
  for (int i = 0; i < count_; ++i) {
    if (slots_[i].touch.fingerId == finger) return &slots_[i];
  }
  return nullptr;
}

}  // namespace rp
