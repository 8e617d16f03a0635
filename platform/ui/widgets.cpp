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
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  const std::string_view shown(digits, static_cast<size_t>(end - digits));
  // Counters are refreshed every frame and mostly say what they said.
  if (text.size() == prefix.size() + shown.size() && text.starts_with(prefix) && text.ends_with(shown)) return;
  text.assign(prefix);
  text.append(shown);
}

void Slider::SetMinValue(float v) {
  minValue_ = v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  maxValue_ = v;
  SetValue(value_);
}

void Slider::SetValue(float v) { value_ = std::clamp(v, minValue_, std::max(minValue_, maxValue_)); }

float Slider::normalizedValue() const {
  const float span = maxValue_ - minValue_;
  return span > 0.0f ? std::clamp((value_ - minValue_) / span, 0.0f, 1.0f) : 0.0f;
}

}  // namespace rp
