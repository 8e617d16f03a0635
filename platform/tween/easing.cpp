/*
 * Turns a tween's progress into the eased share of the way, and converts curves to and from their
 * names in scene data. Ease pins both ends and hands what lies strictly between to Curve, which
 * picks the formula. One table serves the lookups in both directions and the list of names in
 * error messages.
 */
#include "platform/tween/easing.h"

#include <array>
#include <cmath>
#include <numbers>

namespace rp {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;  // about a tenth of overshoot
// InOutBack halves its output, which would halve the overshoot as well; the larger factor brings
// it back to about a tenth.
constexpr float kBackInOut = kBack * 1.525f;

struct Named {
  Easing easing;
  std::string_view name;
};

// A new curve needs an entry here, a larger array size and a case in Curve. With too few entries
// the rest would be Linear with an empty name, which EasingNamed would then match.
constexpr std::array<Named, 17> kNames{{
    {Easing::Linear, "linear"},
    {Easing::InSine, "inSine"},
    {Easing::OutSine, "outSine"},
    {Easing::InOutSine, "inOutSine"},
    {Easing::InQuad, "inQuad"},
    {Easing::OutQuad, "outQuad"},
    {Easing::InOutQuad, "inOutQuad"},
    {Easing::InCubic, "inCubic"},
    {Easing::OutCubic, "outCubic"},
    {Easing::InOutCubic, "inOutCubic"},
    {Easing::InBack, "inBack"},
    {Easing::OutBack, "outBack"},
    {Easing::InOutBack, "inOutBack"},
    {Easing::InBounce, "inBounce"},
    {Easing::OutBounce, "outBounce"},
    {Easing::InOutBounce, "inOutBounce"},
    {Easing::OutElastic, "outElastic"},
}};

// Four parabolas that touch 1 where they meet, with lows of 0.75, 0.9375 and 0.984375 between. As
// n is d squared, the first reaches 1 at t = 1/d; at t = 2/d the second gives 0.25 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Dips to about -0.1 near t = 0.42 before rising to 1.
float InBack(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }

float InOutBack(float t) {
  const float u = 2.0f * t;
  if (t < 0.5f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
  const float v = u - 2.0f;
  return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
}

// The 0.75 shift makes the sine -1 at t = 0, so the curve starts at 0. At t = 0.15 it is already
// about 1.35, and at t = 1 the formula gives about 1.0005, which Ease replaces with 1.
float OutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
}

// Out curves are the In curves turned around through `u`, and InOut curves join a half-size copy
// of each at 0.5: InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
float Curve(Easing easing, float t) {
  const float u = 1.0f - t;
  switch (easing) {
    case Easing::Linear: return t;
    case Easing::InSine: return 1.0f - std::cos(t * kPi / 2.0f);
    case Easing::OutSine: return std::sin(t * kPi / 2.0f);
    case Easing::InOutSine: return (1.0f - std::cos(kPi * t)) / 2.0f;
    case Easing::InQuad: return t * t;
    case Easing::OutQuad: return 1.0f - u * u;
    case Easing::InOutQuad: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case Easing::InCubic: return t * t * t;
    case Easing::OutCubic: return 1.0f - u * u * u;
    case Easing::InOutCubic: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case Easing::InBack: return InBack(t);
    case Easing::OutBack: return 1.0f - InBack(u);
    case Easing::InOutBack: return InOutBack(t);
    case Easing::InBounce: return 1.0f - OutBounce(u);
    case Easing::OutBounce: return OutBounce(t);
    case Easing::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    case Easing::OutElastic: return OutElastic(t);
  }
  return t;
}

}  // namespace

float Ease(Easing easing, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;    // curves that land near 1 by arithmetic land on it exactly
  return Curve(easing, t);
}

std::string_view EasingName(Easing easing) {
  for (const Named& n : kNames) {
    if (n.easing == easing) return n.name;
  }
  // Matches Curve, which also treats a value outside the enum as linear.
  return "linear";
}

std::optional<Easing> EasingNamed(std::string_view name) {
  for (const Named& n : kNames) {
    if (n.name == name) return n.easing;
  }
  return std::nullopt;
}

std::string EasingNames() {
  std::string names;
  for (const Named& n : kNames) {
    if (!names.empty()) names += ", ";
    names += n.name;
  }
  return names;
}

void FieldCodec<Easing>::Load(Easing& out, const Json& value, LoadContext& context) {
  if (!value.is_string()) context.Fail("expected an easing name, got " + JsonKindName(value));
  const std::optional<Easing> easing = EasingNamed(value.get_ref<const std::string&>());
  if (!easing) context.Fail("unknown easing \"" + value.get<std::string>() + "\"; known: " + EasingNames());
  out = *easing;
}

}  // namespace rp
