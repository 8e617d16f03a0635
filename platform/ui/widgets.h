#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Puts the interface elements on its object and below it into a layer: elements of a higher
// layer lie on top of those of a lower one, whenever they were made (a level's own display under
// the game's screens, say). Elements outside any layer are in layer 0.
class UiLayer : public Component {
 public:
  int32_t order = 0;

  static void Describe(Describer<UiLayer>& d) {
    d.Doc("Puts the interface elements on this object and below it above or below the others.")
        .Field("order", &UiLayer::order, "higher layers lie on top; elements outside any layer are in 0");
  }
};

// A rectangle of the user interface, in screen pixels of the 720 x 1280 portrait reference screen
// (origin top-left, y down): the object's world position (x, y) is its centre, `size` times the
// object's scale its extent. Within a layer (UiLayer), elements made later lie on top of those made
// earlier.
class UiElement : public Component {
 public:
  glm::vec2 size{0.0f, 0.0f};

  // Edges count as inside; an element without width or height contains nothing.
  bool Contains(glm::vec2 screenPoint) const;
  // Whether a touch on this element is taken by the interface instead of the game.
  virtual bool BlocksPointer() const { return false; }
  // Greater is on top: the layer first, then the order of making.
  uint64_t stackingOrder() const;

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int32_t layer_ = 0;  // of the nearest UiLayer above, looked up when enabled
};

// A text label of the user interface. Rich text labels may carry inline tags such as <b>.
// Labels never catch the pointer, so a button's caption does not steal the button's taps.
class TextLabel : public UiElement {
 public:
  std::string text;
  bool richText = false;
  int32_t fontSize = 36;
  Color color;

  // Shows `prefix` followed by the number; reuses the text's storage, so a frame that only
  // refreshes a counter allocates nothing.
  void ShowNumber(int32_t number, std::string_view prefix = {});

  static void Describe(Describer<TextLabel>& d) {
    d.Doc("Text on the user interface, centred in its rectangle.")
        .Field("text", &TextLabel::text)
        .Field("richText", &TextLabel::richText, "inline tags such as <b> and <color=#hex> are honoured")
        .Field("fontSize", &TextLabel::fontSize)
        .Field("color", &TextLabel::color)
        .Field("size", &UiElement::size, "box the text is laid out in, screen pixels; never catches the pointer");
  }

 private:
  bool Says(std::string_view prefix) const;

  // The digits of the number ShowNumber was last given, so that a frame showing the same number
  // again writes none and only compares.
  int32_t digitsOf_ = 0;
  uint8_t digitCount_ = 1;
  char digits_[11] = {'0'};
};

// A bar between a minimum and a maximum. The value always stays within them.
class Slider : public Component {
 public:
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  float value() const { return value_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  // Inline, as the reading: bars are set and read every frame.
  void SetValue(float v) { value_ = std::clamp(v, minValue_, std::max(minValue_, maxValue_)); }
  // (value - minimum) / (maximum - minimum), 0 when the two bounds meet.
  float normalizedValue() const {
    const float span = maxValue_ - minValue_;
    return span > 0.0f ? std::clamp((value_ - minValue_) / span, 0.0f, 1.0f) : 0.0f;
  }

  static void Describe(Describer<Slider>& d) {
    d.Doc("A bar with a minimum, a maximum and a value.")
        .Field("minValue", &Slider::minValue_)
        .Field("maxValue", &Slider::maxValue_)
        .Field("value", &Slider::value_, "kept between the bounds when set by the game");
  }

 private:
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

// A picture of the user interface: tint and, for radial fills, the share shown. A rectangle may
// have rounded corners and a soft shadow drawn just below it.
class Image : public UiElement {
 public:
  Color color;
  float fillAmount = 1.0f;  // 0..1
  bool radialFill = false;
  bool raycastTarget = true;
  float cornerRadius = 0.0f;                  // screen pixels
  Color shadowColor{0.0f, 0.0f, 0.0f, 0.0f};  // transparent: no shadow
  glm::vec2 shadowOffset{0.0f, 8.0f};
  float shadowSoftness = 12.0f;  // width of the shadow's fading edge, screen pixels

  bool BlocksPointer() const override { return raycastTarget; }

  static void Describe(Describer<Image>& d) {
    d.Doc("A picture on the user interface with a tint and an optional radial fill.")
        .Field("color", &Image::color)
        .Field("fillAmount", &Image::fillAmount, "share of a radial fill that is shown, 0..1")
        .Field("radialFill", &Image::radialFill)
        .Field("size", &UiElement::size, "width and height in screen pixels, centred on the object")
        .Field("raycastTarget", &Image::raycastTarget, "a touch on the picture is taken by the interface")
        .Field("cornerRadius", &Image::cornerRadius, "radius of the rounded corners, screen pixels")
        .Field("shadowColor", &Image::shadowColor, "colour of the soft shadow below; transparent for none")
        .Field("shadowOffset", &Image::shadowOffset, "where the shadow lies, screen pixels from the picture")
        .Field("shadowSoftness", &Image::shadowSoftness, "width of the shadow's fading edge, screen pixels");
  }
};

}  // namespace rp
