/*
 * Converts JSON values to field values and back, checking kind, size and range on the way in. A
 * described type is read key by key through its TypeInfo, whose field entries carry the load and
 * dump functions. Object references are handed to the context to be looked up later, while
 * templates are fetched at once. Code after a context.Fail call uses the value as if the check had
 * passed, so Fail must not return.
 */
#include "platform/scene_io/field_codecs.h"

#include <charconv>
#include <glm/gtc/constants.hpp>

#include "platform/scene_io/template_library.h"

namespace rp {

std::string JsonKindName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "true/false";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    default: return "something else";
  }
}

Json DumpFloat(float value) {
  // JSON has no infinity or NaN, so these become null.
  if (!std::isfinite(value)) return nullptr;
  char text[32];
  // Widening 0.1f directly would give 0.10000000149011612; going through its shortest text "0.1"
  // gives the double that prints as 0.1.
  auto result = std::to_chars(text, text + sizeof text, value);
  double shortest = 0.0;
  std::from_chars(text, result.ptr, shortest);
  return shortest;
}

float LoadNumber(const Json& value, LoadContext& context) {
  if (!value.is_number()) context.Fail("expected a number, got " + JsonKindName(value));
  const double number = value.get<double>();
  // The range is checked on the double because casting one beyond the float range is undefined:
  // 1e39 fails here, while 1e-50 passes and becomes 0.
  if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
    context.Fail("number out of range");
  }
  return static_cast<float>(number);
}

void FieldCodec<int32_t>::Load(int32_t& out, const Json& value, LoadContext& context) {
  if (!value.is_number_integer()) context.Fail("expected a whole number, got " + JsonKindName(value));
  // Unsigned values count as integers too, and one past the int64 range would wrap when read as
  // signed: 18446744073709551615 would turn into -1 and pass. They are therefore compared as
  // unsigned.
  const bool tooBig = value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                                 : value.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                                       value.get<int64_t>() > std::numeric_limits<int32_t>::max();
  if (tooBig) context.Fail("whole number out of the 32-bit range");
  out = static_cast<int32_t>(value.get<int64_t>());
}

void LoadNumbers(float* out, size_t count, size_t optionalTail, const Json& value, LoadContext& context) {
  // With count 4 and optionalTail 1, lists of 3 or 4 numbers pass; given 3, out[3] keeps what the
  // caller had there.
  if (!value.is_array() || value.size() < count - optionalTail || value.size() > count) {
    const std::string sizes =
        optionalTail ? std::to_string(count - optionalTail) + " or " + std::to_string(count) : std::to_string(count);
    context.Fail("expected a list of " + sizes + " numbers");
  }
  for (size_t i = 0; i < value.size(); ++i) {
    LoadContext::Step step(context, i);
    out[i] = LoadNumber(value[i], context);
  }
}

void FieldCodec<glm::quat>::Load(glm::quat& out, const Json& value, LoadContext& context) {
  glm::vec3 degrees{0.0f};
  LoadNumbers(&degrees.x, 3, 0, value, context);
  out = glm::quat(glm::radians(degrees));
}

// Several angle triples describe one rotation, and the y angle comes back within -90..90, so [0,
// 120, 0] is dumped as another triple for the same rotation.
Json FieldCodec<glm::quat>::Dump(const glm::quat& q) {
  return FieldCodec<glm::vec3>::Dump(glm::degrees(glm::eulerAngles(q)));
}

// The view points into the string held by `value`, so it is valid only while that JSON value lives
// unchanged.
std::string_view ReferencePath(const Json& value, LoadContext& context) {
  if (!value.is_string()) context.Fail("expected an object path or null, got " + JsonKindName(value));
  return value.get_ref<const std::string&>();
}

void FieldCodec<ObjectRef>::Load(ObjectRef& out, const Json& value, LoadContext& context) {
  if (value.is_null()) {
    out.Reset();
    return;
  }
  context.ResolveLater([](LoadContext& c, std::string_view path, void* target,
                          const void*) { *static_cast<ObjectRef*>(target) = c.FindObject(path); },
                       &out, ReferencePath(value, context));
}

Json FieldCodec<ObjectRef>::Dump(const ObjectRef& ref) {
  if (SceneObject* target = ref.get()) return target->Path();
  return nullptr;
}

void FieldCodec<TemplateRef>::Load(TemplateRef& out, const Json& value, LoadContext& context) {
  if (value.is_null()) {
    out.reset();
    return;
  }
  if (!value.is_string()) context.Fail("expected a template file name or null, got " + JsonKindName(value));
  out = context.LoadTemplate(value.get<std::string>());
}

Json FieldCodec<TemplateRef>::Dump(const TemplateRef& ref) {
  if (ref) return ref->Name();
  return nullptr;
}

// `owner` must point to an object of the type that `info` describes. Fields whose keys are absent
// keep their values, and those read before a failing key stay changed.
void LoadDescribedFields(const TypeInfo& info, void* owner, const Json& value, LoadContext& context,
                         bool allowClassLevel) {
  if (!value.is_object()) context.Fail("expected an object of fields, got " + JsonKindName(value));
  for (const auto& [key, fieldValue] : value.items()) {
    LoadContext::Step step(context, key);
    const FieldInfo* field = info.FindField(key);
    if (!field) context.Fail("unknown field \"" + key + "\" of " + info.name);
    if (field->classLevel && !allowClassLevel) {
      context.Fail("\"" + key + "\" is a class-level field of " + info.name + "; scene data cannot set it");
    }
    field->load(owner, fieldValue, context);
  }
}

Json DumpDescribedFields(const TypeInfo& info, const void* owner) {
  // Starting from an object makes a type without fields dump as {} rather than null.
  Json out = Json::object();
  for (const auto& field : info.fields) out[field.name] = field.dump(owner);
  return out;
}

// The result points into `fields`, so it must not outlive them; null means no such name.
const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const auto& f : fields) {
    if (f.name == fieldName) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
  for (const auto& op : operations) {
    if (op.name == operationName) return &op;
  }
  return nullptr;
}

}  // namespace rp
