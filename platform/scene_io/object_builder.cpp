#include "platform/scene_io/object_builder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "platform/core/world.h"
#include "platform/scene_io/component_lookup.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/scene_io/json_depth.h"
#include "platform/scene_io/json_quick.h"
#include "platform/scene_io/json_template.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/template_library.h"

namespace rp {
namespace {

constexpr int kMaxTemplateNesting = 32;
// Deep enough for any designed scene; a file nested deeper would overflow the builder's stack.
constexpr int kMaxObjectNesting = 100;

template <size_t N>
using KeyList = std::array<std::string_view, N>;
constexpr KeyList<8> kObjectKeys{"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
constexpr KeyList<8> kInstanceKeys{"template", "name", "tag", "active", "position", "rotation", "scale", "overrides"};
constexpr KeyList<7> kOverrideKeys{"object", "tag", "active", "position", "rotation", "scale", "components"};
constexpr KeyList<3> kComponentKeys{"type", "enabled", "fields"};

// The values of a definition's keys, found in one pass that also rejects the first key (in file
// order) outside `allowed`; null for a key left out.
template <size_t N>
class Keys {
 public:
  Keys(const Json& definition, const KeyList<N>& allowed, LoadContext& context) : allowed_(allowed) {
    if (!definition.is_object()) context.Fail("expected an object, got " + JsonKindName(definition));
    for (const auto& [key, value] : definition.items()) {
      const auto at = std::find(allowed.begin(), allowed.end(), std::string_view(key));
      if (at == allowed.end()) {
        LoadContext::Step step(context, key);
        context.Fail("unknown key \"" + key + "\"");
      }
      values_[static_cast<size_t>(at - allowed.begin())] = &value;
    }
  }
  const Json* operator[](std::string_view key) const {
    const auto at = std::find(allowed_.begin(), allowed_.end(), key);
    return at == allowed_.end() ? nullptr : values_[static_cast<size_t>(at - allowed_.begin())];
  }

 private:
  const KeyList<N>& allowed_;
  std::array<const Json*, N> values_{};
};

template <class T>
void ReadOptional(const Json* value, std::string_view key, T& out, LoadContext& context) {
  if (!value) return;
  LoadContext::Step step(context, key);
  FieldCodec<T>::Load(out, *value, context);
}

// The settings an object, a template copy and an override share.
template <size_t N>
void ApplyPlacement(const Keys<N>& keys, SceneObject& object, LoadContext& context) {
  if (const Json* value = keys["tag"]) {
    std::string tag;
    ReadOptional(value, "tag", tag, context);
    object.SetTag(std::move(tag));
  }
  bool active = object.activeSelf();
  ReadOptional(keys["active"], "active", active, context);
  object.SetActive(active);
  Transform& t = object.transform();
  glm::vec3 position = t.localPosition();
  glm::quat rotation = t.localRotation();
  glm::vec3 scale = t.localScale();
  ReadOptional(keys["position"], "position", position, context);
  ReadOptional(keys["rotation"], "rotation", rotation, context);
  ReadOptional(keys["scale"], "scale", scale, context);
  t.SetLocalPosition(position);
  t.SetLocalRotation(rotation);
  t.SetLocalScale(scale);
}

void LoadComponentFields(const Keys<3>& keys, Component& component, const TypeInfo& info, LoadContext& context) {
  bool enabled = true;
  ReadOptional(keys["enabled"], "enabled", enabled, context);
  component.SetEnabled(enabled);
  if (const Json* fields = keys["fields"]) {
    LoadContext::Step step(context, "fields");
    LoadDescribedFields(info, &component, *fields, context, false);
  }
}

const TypeInfo& ComponentType(const Keys<3>& keys, const ComponentRegistry& registry, LoadContext& context) {
  const Json* type = keys["type"];
  if (!type || !type->is_string()) context.Fail("a component needs a \"type\" naming it");
  const std::string& name = type->get_ref<const std::string&>();
  const TypeInfo* info = registry.Find(name);
  if (!info) {
    LoadContext::Step step(context, "type");
    context.Fail("unknown component type \"" + name + "\"");
  }
  return *info;
}

void BuildComponents(const Json& list, SceneObject& object, LoadContext& context, const ComponentRegistry& registry) {
  if (!list.is_array()) context.Fail("expected a list of components");
  for (size_t i = 0; i < list.size(); ++i) {
    LoadContext::Step step(context, i);
    const Keys keys(list[i], kComponentKeys, context);
    const TypeInfo& info = ComponentType(keys, registry, context);
    Component& component = context.world().AddComponent(object, info.make());
    LoadComponentFields(keys, component, info, context);
  }
}

SceneObject* FindBelow(SceneObject& root, std::string_view path) {
  SceneObject* at = &root;
  size_t start = 0;
  while (at && start < path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view name = path.substr(start, slash == std::string_view::npos ? slash : slash - start);
    SceneObject* next = nullptr;
    for (Transform* child : at->transform().children()) {
      if (child->object().name() == name) {
        next = &child->object();
        break;
      }
    }
    at = next;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return at;
}

// An override changes an object inside a template copy: its placement and its components' fields.
void ApplyOverride(const Json& entry, SceneObject& instance, LoadContext& context, const ComponentRegistry& registry) {
  const Keys keys(entry, kOverrideKeys, context);
  std::string path;
  ReadOptional(keys["object"], "object", path, context);
  SceneObject* target = FindBelow(instance, path);
  if (!target) {
    LoadContext::Step step(context, "object");
    context.Fail("the template has no object \"" + path + "\"");
  }
  ApplyPlacement(keys, *target, context);
  const Json* components = keys["components"];
  if (!components) return;
  LoadContext::Step step(context, "components");
  if (!components->is_array()) context.Fail("expected a list of components");
  for (size_t i = 0; i < components->size(); ++i) {
    LoadContext::Step item(context, i);
    const Keys componentKeys((*components)[i], kComponentKeys, context);
    const TypeInfo& info = ComponentType(componentKeys, registry, context);
    Component* existing = FindExactType(*target, info.type);
    if (!existing) context.Fail("\"" + target->name() + "\" has no " + info.name + " to override");
    LoadComponentFields(componentKeys, *existing, info, context);
  }
}

SceneObject& BuildInstance(const Json& definition, SceneObject* parent, LoadContext& context,
                           TemplateLibrary& templates) {
  const Keys keys(definition, kInstanceKeys, context);
  TemplateRef source;
  {
    LoadContext::Step step(context, "template");
    const Json& file = *keys["template"];
    // The copy is built below, at once, so a template new to the library needs no trial build.
    if (file.is_string()) {
      source = templates.LoadForCopy(file.get<std::string>(), context);
    } else {
      FieldCodec<TemplateRef>::Load(source, file, context);
    }
    if (!source) context.Fail("expected a template file name");
  }
  if (context.templateNesting >= kMaxTemplateNesting) context.Fail("templates nest too deep; does one contain itself?");
  const auto& json = static_cast<const JsonTemplate&>(*source);
  SceneObject* built = nullptr;
  {
    LoadContext::FileScope scope(context, json.Name());
    built = &BuildObject(json.definition(), parent, context, templates);
  }
  SceneObject& instance = *built;
  if (!parent && context.templateNesting == 0) context.AddSceneRoot(instance);
  if (const Json* name = keys["name"]) {
    std::string text;
    ReadOptional(name, "name", text, context);
    instance.SetName(std::move(text));
  }
  ApplyPlacement(keys, instance, context);
  if (const Json* overrides = keys["overrides"]) {
    LoadContext::Step step(context, "overrides");
    if (!overrides->is_array()) context.Fail("expected a list of overrides");
    for (size_t i = 0; i < overrides->size(); ++i) {
      LoadContext::Step item(context, i);
      ApplyOverride((*overrides)[i], instance, context, templates.registry());
    }
  }
  return instance;
}

// Read in large pieces: a scene start reads dozens of files, and a stream's set-up for each shows.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return false;
  char piece[16384];
  size_t got = 0;
  while ((got = std::fread(piece, 1, sizeof piece, in)) > 0) text.append(piece, got);
  std::fclose(in);
  return true;
}

std::string LineAndColumn(const std::string& text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

SceneObject& BuildObject(const Json& definition, SceneObject* parent, LoadContext& context,
                         TemplateLibrary& templates) {
  if (context.objectNesting >= kMaxObjectNesting) {
    context.Fail("objects nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
  }
  ++context.objectNesting;
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{context.objectNesting};
  if (definition.is_object() && definition.contains("template")) {
    return BuildInstance(definition, parent, context, templates);
  }
  const Keys keys(definition, kObjectKeys, context);
  const Json* name = keys["name"];
  if (!name || !name->is_string()) context.Fail("an object needs a \"name\"");
  SceneObject& object = context.world().CreateObject(name->get<std::string>(), parent);
  // A template's own paths start at its top object.
  if (context.root() == nullptr && context.templateNesting > 0) context.SetRoot(&object);
  if (!parent && context.templateNesting == 0) context.AddSceneRoot(object);
  ApplyPlacement(keys, object, context);
  if (const Json* components = keys["components"]) {
    LoadContext::Step step(context, "components");
    BuildComponents(*components, object, context, templates.registry());
  }
  if (const Json* children = keys["children"]) {
    LoadContext::Step step(context, "children");
    if (!children->is_array()) context.Fail("expected a list of objects");
    for (size_t i = 0; i < children->size(); ++i) {
      LoadContext::Step item(context, i);
      BuildObject((*children)[i], &object, context, templates);
    }
  }
  return object;
}

std::string ReadFileText(const std::filesystem::path& file, const std::string& displayName) {
  std::string text;
  if (!ReadWholeFile(file, text)) throw SceneError(displayName, "", "cannot open the file");
  return text;
}

Json ParseJsonText(const std::string& text, const std::string& displayName) {
  if (std::optional<Json> doc = ParseJsonQuick(text)) return std::move(*doc);
  try {
    return ParseJsonLimited(text);
  } catch (const JsonTooDeep& e) {
    throw SceneError(displayName, Shortened(e.path()),
                     "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const Json::parse_error& e) {
    throw SceneError(displayName, "", "not valid JSON at " + LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0));
  }
}

Json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  return ParseJsonText(ReadFileText(file, displayName), displayName);
}

}  // namespace rp
