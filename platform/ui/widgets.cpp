#include "platform/ui/widgets.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_input.h"

namespace rp {

bool UiElement::Contains(glm::vec2 screenPoint) const {
  const glm::vec3 centre = transform().position();
  const glm::vec3 scale = transform().lossyScale();
  const glm::vec2 half = 0.5f * size * glm::abs(glm::vec2(scale.x, scale.y));
  if (!(half.x > 0.0f && half.y > 0.0f)) return false;
  return std::abs(screenPoint.x - centre.x) <= half.x && std::abs(screenPoint.y - centre.y) <= half.y;
}

uint64_t UiElement::stackingOrder() const {
  // The layer, shifted to be unsigned, in the top bits; the order of making below it.
  const auto layer = static_cast<uint64_t>(static_cast<int64_t>(layer_) + (int64_t{1} << 31));
  return (layer << 32) | (attachOrder() & 0xffffffffu);
}

void UiElement::OnEnabled() {
  const UiLayer* layer = object().FindInAncestors<UiLayer>();
  layer_ = layer ? layer->order : 0;
  engine().Service<UiInput>().Add(*this);
}

void UiElement::OnDisabled() { engine().Service<UiInput>().Drop(*this); }

void TextLabel::ShowNumber(int32_t number, std::string_view prefix) {
  if (number != digitsOf_) {
    digitsOf_ = number;
    digitCount_ = static_cast<uint8_t>(std::to_chars(digits_, digits_ + sizeof digits_, number).ptr - digits_);
  }
  // Counters are refreshed every frame and mostly say what they said.
  if (Says(prefix)) return;
  text.assign(prefix);
  text.append(digits_, digitCount_);
}

// Compared in place: the texts are a few characters long, shorter than a call to compare them.
bool TextLabel::Says(std::string_view prefix) const {
  const size_t size = prefix.size();
  if (text.size() != size + digitCount_) return false;
  const char* shown = text.data();
  for (size_t i = 0; i < size; ++i) {
    if (shown[i] != prefix[i]) return false;
  }
  for (size_t i = 0; i < digitCount_; ++i) {
    if (shown[size + i] != digits_[i]) return false;
  }
  return true;
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  SetValue(value_);
}

}  // namespace rp
