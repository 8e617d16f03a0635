#pragma once

#include <string>
#include <string_view>

#include "platform/ui/widgets.h"

namespace rp {

enum class IconShape { None, Coin, Key, Shield, Bolt, Tick, Lock, Pause };

// The shape named in scene data; None for a name that is not one of the shapes.
IconShape IconShapeNamed(std::string_view name);

// A small picture the game draws itself from shapes (a coin, a key, a shield...), filling its
// rectangle: `color` is the body, `detailColor` the marks drawn on it. Never catches the pointer.
class Icon : public UiElement {
 public:
  std::string shape = "coin";
  Color color{1.0f, 0.8f, 0.2f, 1.0f};
  Color detailColor{0.75f, 0.5f, 0.05f, 1.0f};

  IconShape shapeKind() const { return kind_; }

  void OnCreated() override { ReadShape(); }
  void OnFieldsChanged() override { ReadShape(); }

  static void Describe(Describer<Icon>& d) {
    d.Doc("A small picture drawn by the game from shapes.")
        .Field("shape", &Icon::shape, "coin, key, shield, bolt, tick, lock or pause")
        .Field("color", &Icon::color, "the body of the shape")
        .Field("detailColor", &Icon::detailColor, "the marks drawn on the body")
        .Field("size", &UiElement::size, "width and height in screen pixels, centred on the object");
  }

 private:
  void ReadShape();
  IconShape kind_ = IconShape::Coin;
};

}  // namespace rp
