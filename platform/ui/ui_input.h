#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "platform/core/engine.h"
#include "platform/ui/button.h"

namespace rp {

// The interface's share of the input: answers Input::IsPointerOverUi and turns the first touch
// into button presses. A touch that begins on an interactable button and ends on that same button
// presses it when it ends (sliding off and back on still counts); a cancelled touch presses nothing.
// Only the element on top at a point takes the touch, so a popup's backdrop shields the buttons
// below it. Made by the first interface element enabled, if the session has not made it already.
class UiInput : public EngineService {
 public:
  static constexpr FrameStage kStage = FrameStage::Presses;  // a finger lifted on the button it went down on presses it
  explicit UiInput(Engine& engine);
  ~UiInput() override;
  UiInput(const UiInput&) = delete;
  UiInput& operator=(const UiInput&) = delete;

  // The topmost element that blocks the pointer at a screen point; null where the game gets it.
  UiElement* TopAt(glm::vec2 screenPoint) const;
  bool IsOverUi(glm::vec2 screenPoint) const { return TopAt(screenPoint) != nullptr; }

  void Step() override;

  // Elements are kept here while they are active and enabled; they add and drop themselves.
  void Add(UiElement& element) { elements_.push_back(&element); }
  void Drop(UiElement& element);
  const std::vector<UiElement*>& elements() const { return elements_; }

 private:
  Button* InteractableAt(glm::vec2 screenPoint) const;
  void Begin(const Touch& touch);
  void Follow(const Touch& touch);
  void End(const Touch& touch);
  void Release();

  Engine& engine_;
  std::vector<UiElement*> elements_;
  Ref<Button> held_;  // the button the first touch went down on
  int finger_ = -1;
};

}  // namespace rp
