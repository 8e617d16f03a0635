#include "platform/ui/widgets.h"

#include <algorithm>
#include <charconv>

namespace rp {

void TextLabel::ShowNumber(int32_t number, std::string_view prefix) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.assign(prefix);
  text.append(digits, end);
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
