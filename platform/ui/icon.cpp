/*
 * Maps the shape names used in scene data to IconShape values and keeps an icon's kind in step
 * with its text.
 */
#include "platform/ui/icon.h"

#include <array>
#include <utility>

namespace rp {

IconShape IconShapeNamed(std::string_view name) {
  // Names match exactly, case included, and a new shape needs an entry here and a larger array
  // size.
  static constexpr std::array<std::pair<std::string_view, IconShape>, 7> kNames{{{"coin", IconShape::Coin},
                                                                                 {"key", IconShape::Key},
                                                                                 {"shield", IconShape::Shield},
                                                                                 {"bolt", IconShape::Bolt},
                                                                                 {"tick", IconShape::Tick},
                                                                                 {"lock", IconShape::Lock},
                                                                                 {"pause", IconShape::Pause}}};
  for (const auto& [known, kind] : kNames) {
    if (known == name) return kind;
  }
  return IconShape::None;
}

void Icon::ReadShape() {
  // Resolved here once, so shapeKind() compares no text; an unknown name replaces the former kind
  // with None.
  kind_ = IconShapeNamed(shape);
  if (kind_ == IconShape::None) LogError("Icon.shape \"" + shape + "\" is not a shape; nothing is drawn");
}

}  // namespace rp
