#include "platform/scene_io/object_builder.h"

#include <algorithm>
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

void CheckKeys(const Json& definition, std::initializer_list<std::string_view> allowed, LoadContext& context) {
  if (!definition.is_object()) context.Fail("expected an object, got " + JsonKindName(definition));
  for (const auto& [key, value] : definition.items()) {
    if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
    LoadContext::Step step(context, key);
    context.Fail("unknown key \"" + key + "\"");
  }
}

template <class T>
void ReadOptional(const Json& definition, std::string_view key, T& out, LoadContext& context) {
  auto it = definition.find(key);
  if (it == definition.end()) return;
  LoadContext::Step step(context, key);
  FieldCodec<T>::Load(out, *it, context);
}

// The settings an object, a template copy and an override share.
void ApplyPlacement(const Json& definition, SceneObject& object, LoadContext& context) {
  std::string tag = object.tag();
  ReadOptional(definition, "tag", tag, context);
  object.SetTag(tag);
  bool active = object.activeSelf();
  ReadOptional(definition, "active", active, context);
  object.SetActive(active);
  Transform& t = object.transform();
  ReadOptional(definition, "position", t.localPosition, context);
  ReadOptional(definition, "rotation", t.localRotation, context);
  ReadOptional(definition, "scale", t.localScale, context);
}

void LoadComponentFields(const Json& definition, Component& component, const TypeInfo& info, LoadContext& context) {
  bool enabled = true;
  ReadOptional(definition, "enabled", enabled, context);
  component.SetEnabled(enabled);
  if (auto it = definition.find("fields"); it != definition.end()) {
    LoadContext::Step step(context, "fields");
    LoadDescribedFields(info, &component, *it, context, false);
  }
}

const TypeInfo& ComponentType(const Json& definition, const ComponentRegistry& registry, LoadContext& context) {
  auto it = definition.find("type");
  if (it == definition.end() || !it->is_string()) context.Fail("a component needs a \"type\" naming it");
  const TypeInfo* info = registry.Find(it->get<std::string>());
  if (!info) {
    LoadContext::Step step(context, "type");
    context.Fail("unknown component type \"" + it->get<std::string>() + "\"");
  }
  return *info;
}

void BuildComponents(const Json& list, SceneObject& object, LoadContext& context, const ComponentRegistry& registry) {
  if (!list.is_array()) context.Fail("expected a list of components");
  for (size_t i = 0; i < list.size(); ++i) {
    LoadContext::Step step(context, i);
    CheckKeys(list[i], {"type", "enabled", "fields"}, context);
    const TypeInfo& info = ComponentType(list[i], registry, context);
    Component& component = context.world().AddComponent(object, info.make());
    LoadComponentFields(list[i], component, info, context);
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
  CheckKeys(entry, {"object", "tag", "active", "position", "rotation", "scale", "components"}, context);
  std::string path;
  ReadOptional(entry, "object", path, context);
  SceneObject* target = FindBelow(instance, path);
  if (!target) {
    LoadContext::Step step(context, "object");
    context.Fail("the template has no object \"" + path + "\"");
  }
  ApplyPlacement(entry, *target, context);
  auto it = entry.find("components");
  if (it == entry.end()) return;
  LoadContext::Step step(context, "components");
  if (!it->is_array()) context.Fail("expected a list of components");
  for (size_t i = 0; i < it->size(); ++i) {
    LoadContext::Step item(context, i);
    CheckKeys((*it)[i], {"type", "enabled", "fields"}, context);
    const TypeInfo& info = ComponentType((*it)[i], registry, context);
    Component* existing = FindExactType(*target, info.type);
    if (!existing) context.Fail("\"" + target->name() + "\" has no " + info.name + " to override");
    LoadComponentFields((*it)[i], *existing, info, context);
  }
}

SceneObject& BuildInstance(const Json& definition, SceneObject* parent, LoadContext& context,
                           TemplateLibrary& templates) {
  CheckKeys(definition, {"template", "name", "tag", "active", "position", "rotation", "scale", "overrides"}, context);
  TemplateRef source;
  {
    LoadContext::Step step(context, "template");
    const Json& file = definition["template"];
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
  std::string name = instance.name();
  ReadOptional(definition, "name", name, context);
  instance.SetName(name);
  ApplyPlacement(definition, instance, context);
  if (auto it = definition.find("overrides"); it != definition.end()) {
    LoadContext::Step step(context, "overrides");
    if (!it->is_array()) context.Fail("expected a list of overrides");
    for (size_t i = 0; i < it->size(); ++i) {
      LoadContext::Step item(context, i);
      ApplyOverride((*it)[i], instance, context, templates.registry());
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
  CheckKeys(definition, {"name", "tag", "active", "position", "rotation", "scale", "components", "children"}, context);
  auto nameIt = definition.find("name");
  if (nameIt == definition.end() || !nameIt->is_string()) context.Fail("an object needs a \"name\"");
  SceneObject& object = context.world().CreateObject(nameIt->get<std::string>(), parent);
  // A template's own paths start at its top object.
  if (context.root() == nullptr && context.templateNesting > 0) context.SetRoot(&object);
  if (!parent && context.templateNesting == 0) context.AddSceneRoot(object);
  ApplyPlacement(definition, object, context);
  if (auto it = definition.find("components"); it != definition.end()) {
    LoadContext::Step step(context, "components");
    BuildComponents(*it, object, context, templates.registry());
  }
  if (auto it = definition.find("children"); it != definition.end()) {
    LoadContext::Step step(context, "children");
    if (!it->is_array()) context.Fail("expected a list of objects");
    for (size_t i = 0; i < it->size(); ++i) {
      LoadContext::Step item(context, i);
      BuildObject((*it)[i], &object, context, templates);
    }
  }
  return object;
}

Json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  std::string text;
  if (!ReadWholeFile(file, text)) throw SceneError(displayName, "", "cannot open the file");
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

}  // namespace rp
