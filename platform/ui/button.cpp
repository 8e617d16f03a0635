/*
 * Turns a button's JSON bindings into callable operations and runs them on a press. ReadNames
 * checks the three names and copies the operation's function; FindTargetLater leaves the component
 * itself for a later lookup. Load does both at once, while Prepare and SetPrepared split them so
 * that one checked binding can fill many. The code relies on LoadContext::Fail not returning,
 * since the lines after a failed check use the value checked.
 */
#include "platform/ui/button.h"

#include <typeindex>

#include "platform/core/engine.h"
#include "platform/scene_io/component_lookup.h"
#include "platform/scene_io/component_registry.h"

namespace rp {
namespace {

const std::string& RequiredText(const Json& value, const char* key, LoadContext& context) {
  auto it = value.find(key);
  if (it == value.end()) context.Fail(std::string("a binding needs \"") + key + "\"");
  // Opened only after the key is found, so a missing key fails in the binding's own step and a
  // wrong kind in the key's.
  LoadContext::Step step(context, key);
  if (!it->is_string()) context.Fail("expected text, got " + JsonKindName(*it));
  return it->get_ref<const std::string&>();
}

void CheckBindingKeys(const Json& value, LoadContext& context) {
  if (!value.is_object()) {
    context.Fail("expected a binding {\"object\": ..., \"type\": ..., \"operation\": ...}, got " + JsonKindName(value));
  }
  for (const auto& [key, ignored] : value.items()) {
    if (key == "object" || key == "type" || key == "operation") continue;
    LoadContext::Step step(context, key);
    context.Fail("unknown key \"" + key + "\" of a binding");
  }
}

// Reads and checks the names; gives the type named.
const TypeInfo& ReadNames(ButtonBinding& out, const Json& value, LoadContext& context) {
  CheckBindingKeys(value, context);
  out.object = RequiredText(value, "object", context);
  out.type = RequiredText(value, "type", context);
  out.operation = RequiredText(value, "operation", context);
  const ComponentRegistry* registry = context.registry();
  if (!registry) context.Fail("button bindings are read from content files only");
  const TypeInfo* type = registry->Find(out.type);
  if (!type) {
    LoadContext::Step step(context, "type");
    context.Fail("unknown component type \"" + out.type + "\"");
  }
  const OperationInfo* operation = type->FindOperation(out.operation);
  if (!operation) {
    LoadContext::Step step(context, "operation");
    context.Fail(type->name + " has no operation \"" + out.operation + "\"");
  }
  out.call = operation->call;
  return *type;
}

// The target is looked up once every object of the load exists.
void FindTargetLater(ButtonBinding& out, const TypeInfo& type, LoadContext& context) {
  LoadContext::Step step(context, "object");
  // The callback captures nothing and gets `out` and `type` by address, so both must stay in place
  // until it runs; a vector holding the binding must not reallocate in between.
  context.ResolveLater(
      [](LoadContext& c, std::string_view, void* binding, const void* typeInfo) {
        ButtonBinding& b = *static_cast<ButtonBinding*>(binding);
        const TypeInfo& t = *static_cast<const TypeInfo*>(typeInfo);
        Component* target = FindExactType(c.FindObject(b.object), t.type);
        if (!target) c.Fail("object \"" + b.object + "\" has no " + t.name);
        b.target = target;
      },
      &out, {}, &type);
}

}  // namespace

void FieldCodec<ButtonBinding>::Load(ButtonBinding& out, const Json& value, LoadContext& context) {
  FindTargetLater(out, ReadNames(out, value, context), context);
}

void FieldCodec<ButtonBinding>::Prepare(Prepared& out, const Json& value, LoadContext& context) {
  // Fills the names, function and type; the target stays empty until the lookup that SetPrepared
  // asks for.
  out.type = &ReadNames(out.binding, value, context);
}

void FieldCodec<ButtonBinding>::SetPrepared(ButtonBinding& out, const Prepared& prepared, LoadContext& context) {
  out = prepared.binding;
  FindTargetLater(out, *prepared.type, context);
}

Json FieldCodec<ButtonBinding>::Dump(const ButtonBinding& binding) {
  // The path comes from the live target, not from `object` as it was read; without a target it is
  // null.
  Component* target = binding.target.get();
  return Json{{"object", target ? Json(target->object().Path()) : Json(nullptr)},
              {"type", binding.type},
              {"operation", binding.operation}};
}

void Button::Press() {
  for (size_t i = 0; i < onClick.size(); ++i) {
    ButtonBinding& binding = onClick[i];
    // This pointer only decides whom Guard is given; the call goes through the reference again
    // inside the guard.
    Component* target = binding.target.get();
    // A removed target throws MissingReference here, which is logged against the button.
    engine().Guard(target ? *target : *this, Hook::Operation, [&] { binding.call(*binding.target); });
  }
}

void Button::OnDisabled() {
  // A button disabled under a finger would otherwise still read as pressed. The base call takes it
  // out of UiInput's elements, so a later Follow does not set it again.
  pressed_ = false;
  UiElement::OnDisabled();
}

}  // namespace rp
