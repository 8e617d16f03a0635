/*
 * Maps each supported field type to JSON through a FieldCodec specialisation that names the type
 * for people, loads it and dumps it. Lists and records hand their contents on to the codecs or
 * field functions of their parts, so nested data is handled by recursion. Loading writes into an
 * existing value, which matters where input may be partial: a colour without alpha or a record
 * with missing keys keeps what was there. References to objects and components are completed later
 * through the LoadContext, so the loaded value must stay at its address until then.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/object_template.h"
#include "platform/core/scene_object.h"
#include "platform/core/type_name.h"
#include "platform/scene_io/describe.h"
#include "platform/scene_io/load_context.h"

namespace rp {

// Floats are shown by their shortest decimal form, so 0.1f dumps as 0.1.
Json DumpFloat(float value);
float LoadNumber(const Json& value, LoadContext& context);
std::string JsonKindName(const Json& value);

template <>
struct FieldCodec<bool> {
  static constexpr bool kReadAhead = true;
  static std::string TypeName() { return "bool"; }
  static void Load(bool& out, const Json& value, LoadContext& context) {
    // Numbers are not taken as flags: 0 and 1 fail here.
    if (!value.is_boolean()) context.Fail("expected true or false, got " + JsonKindName(value));
    out = value.get<bool>();
  }
  static Json Dump(bool value) { return value; }
};

// Load accepts JSON integers only, so 5 passes while 5.0, which is parsed as a floating-point
// number, fails.
template <>
struct FieldCodec<int32_t> {
  static constexpr bool kReadAhead = true;
  static std::string TypeName() { return "int"; }
  static void Load(int32_t& out, const Json& value, LoadContext& context);
  static Json Dump(int32_t value) { return value; }
};

template <>
struct FieldCodec<float> {
  static constexpr bool kReadAhead = true;
  static std::string TypeName() { return "float"; }
  static void Load(float& out, const Json& value, LoadContext& context) { out = LoadNumber(value, context); }
  static Json Dump(float value) { return DumpFloat(value); }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool kReadAhead = true;
  static std::string TypeName() { return "text"; }
  static void Load(std::string& out, const Json& value, LoadContext& context) {
    if (!value.is_string()) context.Fail("expected text, got " + JsonKindName(value));
    out = value.get<std::string>();
  }
  static Json Dump(const std::string& value) { return value; }
};

// Fixed-size number arrays: vectors [x, y(, z)] and colours [r, g, b(, a)].
void LoadNumbers(float* out, size_t count, size_t optionalTail, const Json& value, LoadContext& context);

template <>
struct FieldCodec<glm::vec2> {
  static constexpr bool kReadAhead = true;
  static std::string TypeName() { return "vector [x, y]"; }
  static void Load(glm::vec2& out, const Json& value, LoadContext& context) {
    // LoadNumbers writes through a plain float pointer, which relies on x and y lying next to each
    // other in memory.
    LoadNumbers(&out.x, 2, 0, value, context);
  }
  static Json Dump(glm::vec2 v) { return Json::array({DumpFloat(v.x), DumpFloat(v.y)}); }
};

template <>
struct FieldCodec<glm::vec3> {
  static constexpr bool kReadAhead = true;
  static std::string TypeName() { return "vector [x, y, z]"; }
  static void Load(glm::vec3& out, const Json& value, LoadContext& context) {
    LoadNumbers(&out.x, 3, 0, value, context);
  }
  static Json Dump(glm::vec3 v) { return Json::array({DumpFloat(v.x), DumpFloat(v.y), DumpFloat(v.z)}); }
};

// The stored quaternion appears in JSON as three angles in degrees, so its list has 3 numbers, not
// 4.
template <>
struct FieldCodec<glm::quat> {
  static constexpr bool kReadAhead = true;
  static std::string TypeName() { return "rotation [x, y, z] in degrees"; }
  static void Load(glm::quat& out, const Json& value, LoadContext& context);
  static Json Dump(const glm::quat& q);
};

template <>
struct FieldCodec<Color> {
  static std::string TypeName() { return "colour [r, g, b(, a)], 0..1"; }
  // The optional tail of 1 makes alpha the number that may be left out; `out.a` is then not
  // written.
  static void Load(Color& out, const Json& value, LoadContext& context) { LoadNumbers(&out.r, 4, 1, value, context); }
  // Read once for many builds: a colour given without alpha keeps the alpha it is set over.
  static constexpr bool kReadAhead = true;
  // `alpha` records whether the list had a fourth number, since the colour alone cannot tell a
  // given alpha from a default one.
  struct Ready {
    Color color;
    bool alpha = false;
  };
  static void ReadAhead(Ready& out, const Json& value, LoadContext& context) {
    Load(out.color, value, context);
    // Load has already refused other sizes, so the list holds 3 or 4 numbers here.
    out.alpha = value.size() == 4;
  }
  static void SetReady(Color& out, const Ready& ready) {
    // The old alpha is saved before the whole colour is overwritten. Setting a prepared [1, 0, 0]
    // over a colour with alpha 0.5 gives (1, 0, 0, 0.5), the same result as Load.
    const float alpha = out.a;
    out = ready.color;
    if (!ready.alpha) out.a = alpha;
  }
  static Json Dump(const Color& c) {
    return Json::array({DumpFloat(c.r), DumpFloat(c.g), DumpFloat(c.b), DumpFloat(c.a)});
  }
};

std::string_view ReferencePath(const Json& value, LoadContext& context);

// References are object paths in scene data ("Level/Track"), resolved once every object exists.
template <class T>
struct FieldCodec<Ref<T>> {
  static std::string TypeName() { return "reference to " + ClassName<T>(); }
  static void Load(Ref<T>& out, const Json& value, LoadContext& context) {
    if (value.is_null()) {
      out.Reset();
      return;
    }
    // `out` keeps its old value until Resolve runs, and its address is what Resolve writes to, so
    // it must not move or be destroyed before then.
    context.ResolveLater(Resolve, &out, ReferencePath(value, context));
  }
  // The path names an object, and T decides which component of it is meant. `out` arrives untyped
  // and must be the Ref<T> that Load passed on.
  static void Resolve(LoadContext& c, std::string_view path, void* out, const void*) {
    SceneObject& target = c.FindObject(path);
    T* component = target.Find<T>();
    if (!component) c.Fail("object \"" + std::string(path) + "\" has no " + ClassName<T>());
    *static_cast<Ref<T>*>(out) = component;
  }
  static Json Dump(const Ref<T>& ref) {
    // The path of the owning object is written, matching what Resolve looks up; an empty reference
    // becomes null.
    if (T* target = ref.get()) return target->object().Path();
    return nullptr;
  }
};

template <>
struct FieldCodec<ObjectRef> {
  static std::string TypeName() { return "reference to a scene object"; }
  static void Load(ObjectRef& out, const Json& value, LoadContext& context);
  static Json Dump(const ObjectRef& ref);
};

template <>
struct FieldCodec<TemplateRef> {
  static std::string TypeName() { return "template file"; }
  static void Load(TemplateRef& out, const Json& value, LoadContext& context);
  static Json Dump(const TemplateRef& ref);
};

// A list of values that are prepared once is prepared item by item.
template <class T>
struct PreparedList {};

// Preparing checks the list and its items once; SetPrepared can then fill many lists from the same
// result, which it takes as const.
template <Prepares T>
struct PreparedList<T> {
  struct Prepared {
    std::vector<typename FieldCodec<T>::Prepared> items;
  };
  static void Prepare(Prepared& out, const Json& value, LoadContext& context) {
    if (!value.is_array()) context.Fail("expected a list, got " + JsonKindName(value));
    out.items.resize(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      LoadContext::Step step(context, i);
      FieldCodec<T>::Prepare(out.items[i], value[i], context);
    }
  }
  static void SetPrepared(std::vector<T>& out, const Prepared& prepared, LoadContext& context) {
    // Clearing first makes each item start from its default. With resize alone, old items would
    // survive and could show through, such as the alpha of a colour prepared without one.
    out.clear();
    out.resize(prepared.items.size());
    for (size_t i = 0; i < out.size(); ++i) {
      LoadContext::Step step(context, i);
      FieldCodec<T>::SetPrepared(out[i], prepared.items[i], context);
    }
  }
};

template <class T>
struct FieldCodec<std::vector<T>> : PreparedList<T> {
  // Each item starts from its default, so a list reads ahead whenever its items do.
  static constexpr bool kReadAhead = ReadsAhead<T>;
  static std::string TypeName() { return "list of " + FieldCodec<T>::TypeName(); }
  static void Load(std::vector<T>& out, const Json& value, LoadContext& context) {
    if (!value.is_array()) context.Fail("expected a list, got " + JsonKindName(value));
    out.clear();
    // The list gets its full size before any item is loaded, because reference items hand out
    // their addresses for later. Growing it item by item could move them and leave those addresses
    // dangling.
    out.resize(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
      LoadContext::Step step(context, i);
      // Each item goes through its own codec, so a list of lists works by recursion and a bad item
      // fails the whole load.
      FieldCodec<T>::Load(out[i], value[i], context);
    }
  }
  static Json Dump(const std::vector<T>& values) {
    Json out = Json::array();
    for (const auto& v : values) out.push_back(FieldCodec<T>::Dump(v));
    return out;
  }
};

// Reads the keys of `value` into the described fields of `owner`; unknown keys are errors.
void LoadDescribedFields(const TypeInfo& info, void* owner, const Json& value, LoadContext& context,
                         bool allowClassLevel);
Json DumpDescribedFields(const TypeInfo& info, const void* owner);

// Records: plain rows of a table, described like components.
template <Described T>
struct FieldCodec<T, std::enable_if_t<!std::is_base_of_v<Component, T>>> {
  static std::string TypeName() { return ClassName<T>(); }
  // Records refuse class-level fields, hence the false. Keys left out keep the values `out`
  // already has, which are the defaults for a new list item.
  static void Load(T& out, const Json& value, LoadContext& context) {
    LoadDescribedFields(DescriptionOf<T>(), &out, value, context, false);
  }
  static Json Dump(const T& value) { return DumpDescribedFields(DescriptionOf<T>(), &value); }
};

}  // namespace rp
