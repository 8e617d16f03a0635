/*
 * Connects the tween component to scene data and to the engine's TweenSystem. The codec translates
 * property names, while the component's callbacks pass enabling, disabling and field edits on to
 * the system. No motion is computed here.
 */
#include "platform/tween/tween.h"

#include "platform/core/engine.h"
#include "platform/tween/tween_system.h"

namespace rp {
namespace {

struct NamedProperty {
  TweenProperty property;
  const char* name;
};

// The error text in Load and TypeName in the header spell these names out again, so a new property
// must be added there too.
constexpr NamedProperty kProperties[] = {
    {TweenProperty::Position, "position"},
    {TweenProperty::LocalPosition, "localPosition"},
    {TweenProperty::Scale, "scale"},
};

}  // namespace

void FieldCodec<TweenProperty>::Load(TweenProperty& out, const Json& value, LoadContext& context) {
  if (!value.is_string()) context.Fail("expected a property name, got " + JsonKindName(value));
  for (const NamedProperty& p : kProperties) {
    if (value == p.name) {
      out = p.property;
      return;
    }
  }
  context.Fail("unknown tweened property \"" + value.get<std::string>() + "\"; known: position, localPosition, scale");
}

Json FieldCodec<TweenProperty>::Dump(TweenProperty property) {
  for (const NamedProperty& p : kProperties) {
    if (p.property == property) return p.name;
  }
  return nullptr;
}

void Tween::OnCreated() {
  if (target.IsMissing()) target = object();
}

void Tween::Play() { engine().Service<TweenSystem>().PlayById(id); }

void Tween::OnEnabled() { engine().Service<TweenSystem>().Add(*this); }

void Tween::OnDisabled() { engine().Service<TweenSystem>().Drop(*this); }

// Runs for an edit to any field, not just `id`, so Renamed may be called with the id unchanged.
void Tween::OnFieldsChanged() { engine().Service<TweenSystem>().Renamed(); }

}  // namespace rp
