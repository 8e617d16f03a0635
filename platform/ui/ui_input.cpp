/*
 * Tracks one finger from touch to release and presses the button it began on. Step sends the first
 * touch to Begin, Follow, End or Release, which share held_ and finger_; TopAt picks the element
 * by stacking order and also answers the engine's pointer query.
 */
#include "platform/ui/ui_input.h"

#include <algorithm>

namespace rp {

UiInput::UiInput(Engine& engine) : engine_(engine) {
  elements_.reserve(64);
  engine_.input().SetPointerOverUiQuery([this](glm::vec2 point) { return IsOverUi(point); });
}

// The query captures `this`, so it must not outlive the service.
UiInput::~UiInput() { engine_.input().SetPointerOverUiQuery({}); }

// The last element fills the gap; the list may change order because TopAt compares stackingOrder.
void UiInput::Drop(UiElement& element) {
  auto it = std::find(elements_.begin(), elements_.end(), &element);
  if (it == elements_.end()) return;
  *it = elements_.back();
  elements_.pop_back();
}

UiElement* UiInput::TopAt(glm::vec2 screenPoint) const {
  UiElement* top = nullptr;
  for (UiElement* element : elements_) {
    if (!element->BlocksPointer() || !element->Contains(screenPoint)) continue;
    if (!top || element->stackingOrder() > top->stackingOrder()) top = element;
  }
  return top;
}

Button* UiInput::InteractableAt(glm::vec2 screenPoint) const {
  // The cast comes after the search for the topmost element, so a pointer-blocking picture over a
  // button shields it.
  auto* button = dynamic_cast<Button*>(TopAt(screenPoint));
  return button && button->interactable ? button : nullptr;
}

void UiInput::Step() {
  const Input& input = engine_.input();
  if (input.TouchCount() == 0) return Release();
  const Touch& touch = input.GetTouch(0);
  if (touch.phase == TouchPhase::Began) return Begin(touch);
  // Tested after Began, because Begin is what sets finger_.
  if (touch.fingerId != finger_) return Release();
  if (touch.phase == TouchPhase::Ended) return End(touch);
  if (touch.phase == TouchPhase::Cancelled) return Release();
  Follow(touch);
}

void UiInput::Begin(const Touch& touch) {
  Release();
  finger_ = touch.fingerId;
  Button* button = InteractableAt(touch.position);
  if (!button) return;
  held_ = button;
  button->pressed_ = true;
}

void UiInput::Follow(const Touch& touch) {
  if (Button* button = held_.get()) button->pressed_ = InteractableAt(touch.position) == button;
}

void UiInput::End(const Touch& touch) {
  Button* button = held_.get();
  const bool press = button && InteractableAt(touch.position) == button;
  // Released before the press, so the bindings run with pressed() already false and no button
  // held.
  Release();
  if (press) button->Press();
}

void UiInput::Release() {
  if (Button* button = held_.get()) button->pressed_ = false;
  held_.Reset();
  finger_ = -1;
}

}  // namespace rp
