#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene_io/field_codecs.h"

namespace rp {

// Named curves that shape a tween's progress. Every curve starts at 0 and ends at exactly 1;
// the back and elastic curves overshoot on the way.
enum class Easing {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  OutElastic,
};

// The eased share of the way at `t`, clamped to 0..1.
float Ease(Easing easing, float t);
// The name scene data uses, in camelCase: "linear", "inOutQuad", "outBack".
std::string_view EasingName(Easing easing);
std::optional<Easing> EasingNamed(std::string_view name);
// Every name, comma separated, for error messages.
std::string EasingNames();

template <>
struct FieldCodec<Easing> {
  static std::string TypeName() { return "easing name (" + EasingNames() + ")"; }
  static void Load(Easing& out, const Json& value, LoadContext& context);
  static Json Dump(Easing easing) { return EasingName(easing); }
};

}  // namespace rp
