/*
 * Builds scene objects from parsed JSON, and reads and parses the files that JSON comes from. An
 * object is built either straight from its document or from a plan, in which the keys, types and
 * placement were read beforehand. Both ways create the object, set its placement, add its
 * components and then build its children, all through one load context that holds the path for
 * errors and the queue of references. The planned way falls back to the document for a definition
 * it could not plan and for the first copy of a template that has no plan yet.
 */
#include "platform/scene_io/object_builder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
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

// Compared with templateNesting, which each file scope raises by one: 32 scopes may be open inside
// one another, and a copy that would open the next one fails.
constexpr int kMaxTemplateNesting = 32;
// Deep enough for any designed scene; a file nested deeper would overflow the builder's stack.
constexpr int kMaxObjectNesting = 100;

template <size_t N>
using KeyList = std::array<std::string_view, N>;
// These lists are the only keys accepted in each place. A key added to one must also be read by
// both the document builder and the planner, or it is accepted and has no effect.
constexpr KeyList<8> kObjectKeys{"name", "tag", "active", "position", "rotation", "scale", "components", "children"};
// A template copy takes no components or children of its own; its components are changed through
// "overrides".
constexpr KeyList<8> kInstanceKeys{"template", "name", "tag", "active", "position", "rotation", "scale", "overrides"};
constexpr KeyList<7> kOverrideKeys{"object", "tag", "active", "position", "rotation", "scale", "components"};
constexpr KeyList<3> kComponentKeys{"type", "enabled", "fields"};

// The values of a definition's keys, found in one pass that also rejects the first key (in file
// order) outside `allowed`; null for a key left out.
template <size_t N>
class Keys {
 public:
  // Slot i of values_ belongs to allowed[i], so "fields" of a component lands in slot 2. The
  // values are borrowed from the definition and the list is kept by reference, so both must
  // outlive this object.
  Keys(const Json& definition, const KeyList<N>& allowed, LoadContext& context) : allowed_(allowed) {
    if (!definition.is_object()) context.Fail("expected an object, got " + JsonKindName(definition));
    for (const auto& [key, value] : definition.items()) {
      const auto at = std::find(allowed.begin(), allowed.end(), std::string_view(key));
      if (at == allowed.end()) {
        // The step makes the error's path end at the unknown key instead of at the object around
        // it.
        LoadContext::Step step(context, key);
        context.Fail("unknown key \"" + key + "\"");
      }
      values_[static_cast<size_t>(at - allowed.begin())] = &value;
    }
  }
  const Json* operator[](std::string_view key) const {
    const auto at = std::find(allowed_.begin(), allowed_.end(), key);
    // A name missing from the list reads as null, just like a key left out, so a key misspelt in
    // the calling code looks like a setting nobody gave.
    return at == allowed_.end() ? nullptr : values_[static_cast<size_t>(at - allowed_.begin())];
  }

 private:
  const KeyList<N>& allowed_;
  std::array<const Json*, N> values_{};
};

// A missing key leaves `out` as it was, so callers first fill it with the default or the present
// value.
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
  // Starting from the present values lets a copy or an override give just "position" and keep the
  // rotation and scale that the template set. All three are read before one is set, so a bad value
  // leaves the transform unchanged.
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
  // A missing "enabled" counts as true for overrides as well: one that gives only fields also
  // enables the component it changes.
  bool enabled = true;
  ReadOptional(keys["enabled"], "enabled", enabled, context);
  component.SetEnabled(enabled);
  if (const Json* fields = keys["fields"]) {
    LoadContext::Step step(context, "fields");
    LoadDescribedFields(info, &component, *fields, context, false);
  }
}

// Plans keep the address of the type returned here, so the registry's entries must stay in place
// for as long as a plan lives.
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

// Storage kept from a removed template copy is used again where the type allows it.
Component& AddBuiltComponent(SceneObject& object, const TypeInfo& info, World& world) {
  return info.makeAt ? world.AddRenewable(object, info.type, info.makeAt) : world.AddComponent(object, info.make());
}

void BuildComponents(const Json& list, SceneObject& object, LoadContext& context, const ComponentRegistry& registry) {
  if (!list.is_array()) context.Fail("expected a list of components");
  for (size_t i = 0; i < list.size(); ++i) {
    LoadContext::Step step(context, i);
    const Keys keys(list[i], kComponentKeys, context);
    const TypeInfo& info = ComponentType(keys, registry, context);
    // Added to the object before its fields are read, so the fields load into the component where
    // it will stay, and an address queued for a later reference is the final one.
    Component& component = AddBuiltComponent(object, info, context.world());
    LoadComponentFields(keys, component, info, context);
  }
}

// An empty path gives the root itself, and "a/b" goes to the child a and then to its child b.
// Where siblings share a name the first one is taken, and a part that is not found gives null.
// Unlike in LoadContext::FindObject, "." has no special meaning and a slash at the end is ignored.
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
  // Stays empty when "object" is left out, and the override then applies to the copy's own top
  // object.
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
    // An override changes a component the template already built and does not add one, so a
    // missing type is an error.
    Component* existing = FindExactType(*target, info.type);
    if (!existing) context.Fail("\"" + target->name() + "\" has no " + info.name + " to override");
    LoadComponentFields(componentKeys, *existing, info, context);
  }
}

// The template's own objects, built by `build` with the template's file named in messages; a copy
// at the top of a scene becomes one of its roots.
template <class Build>
SceneObject& BuildCopyBody(const ObjectTemplate& source, SceneObject* parent, LoadContext& context, Build build) {
  if (context.templateNesting >= kMaxTemplateNesting) context.Fail("templates nest too deep; does one contain itself?");
  // The cast does not check the type: a template passed in here has to be a JsonTemplate.
  const auto& json = static_cast<const JsonTemplate&>(source);
  SceneObject* built = nullptr;
  {
    // Opening the scope raises templateNesting, so the test below sees 1 for a copy straight in a
    // scene and 2 or more for one inside a template. It also clears the root, which the body's top
    // object then takes.
    LoadContext::FileScope scope(context, json.Name());
    // A copy straight in a scene is built in the storage the last one like it left (a level's own
    // game root, removed at once, leaves it to the next level's); one inside a template is part of
    // that template's copy.
    if (context.templateNesting == 1) {
      built = &context.world().BuildCopyWith(source, [&]() -> SceneObject& { return build(json); });
    } else {
      built = &build(json);
    }
  }
  // Tested after the scope has closed, when the count is again that of the surrounding file. While
  // the body was being built the count was above zero, so its top object was not added to the
  // scene's roots there.
  if (!parent && context.templateNesting == 0) context.AddSceneRoot(*built);
  return *built;
}

// One more level of objects inside objects while it lives; past the limit the build fails.
class NestingLevel {
 public:
  // The check comes before the count is raised, because no destructor runs for a constructor that
  // throws. Levels 1 to 100 pass and level 101 fails. A template copy takes two levels, one for
  // the entry that names the template and one for the template's top object.
  explicit NestingLevel(LoadContext& context) : depth_(context.objectNesting) {
    if (depth_ >= kMaxObjectNesting) {
      context.Fail("objects nest deeper than " + std::to_string(kMaxObjectNesting) + " levels");
    }
    ++depth_;
  }
  ~NestingLevel() { --depth_; }
  NestingLevel(const NestingLevel&) = delete;
  NestingLevel& operator=(const NestingLevel&) = delete;

 private:
  int& depth_;
};

SceneObject& BuildInstance(const Json& definition, SceneObject* parent, LoadContext& context,
                           TemplateLibrary& templates) {
  const Keys keys(definition, kInstanceKeys, context);
  TemplateRef source;
  {
    LoadContext::Step step(context, "template");
    // Not null, because BuildObject comes here only for a definition that has this key.
    const Json& file = *keys["template"];
    // The copy is built below, at once, so a template new to the library needs no trial build.
    if (file.is_string()) {
      source = templates.LoadForCopy(file.get<std::string>(), context);
    } else {
      FieldCodec<TemplateRef>::Load(source, file, context);
    }
    if (!source) context.Fail("expected a template file name");
  }
  // The template's top object becomes the copy itself: it is created directly under `parent`, and
  // the name, placement and overrides below then change that same tree.
  SceneObject& instance = BuildCopyBody(*source, parent, context, [&](const JsonTemplate& json) -> SceneObject& {
    return BuildObject(json.definition(), parent, context, templates);
  });
  if (const Json* name = keys["name"]) {
    std::string text;
    ReadOptional(name, "name", text, context);
    instance.SetName(std::move(text));
  }
  // The template's file scope has closed by now, so errors name the outer file, and object paths
  // in the overrides start from the outer root, not from the copy.
  ApplyPlacement(keys, instance, context);
  // Overrides come after the whole body, so their values are written over the template's. Their
  // references are also queued after the body's, and so are resolved after them.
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

// ---- planned builds ----------------------------------------------------------------------
// A definition whose keys, component types, field names and placement were read once; each build
// walks the plan in the same order as the document builder, pushing the same JSON path steps, so
// field errors and references read exactly as they would from the document.

struct PlannedPlacement {
  // Empty here and below means the key was left out, and the object keeps the value it has.
  std::optional<std::string> tag;
  std::optional<bool> active;
  std::optional<glm::vec3> position;
  std::optional<glm::quat> rotation;
  std::optional<glm::vec3> scale;
};

// A field whose value was read once when `ready` is set; otherwise each build reads `value`,
// which reports bad data where it lies.
struct PlannedField {
  const FieldInfo* field;
  // A view of the key in the definition. Like `value`, it is good only while the definition lives
  // and stays unchanged.
  std::string_view key;
  const Json* value;
  std::unique_ptr<const ReadyField> ready;
  std::unique_ptr<const PreparedField> prepared;  // when not ready: read once, set by each build
};

struct PlannedComponent {
  const TypeInfo* info;
  bool enabled;
  std::vector<PlannedField> fields;
};

struct PlannedOverride {
  // The path below the copy; empty for the copy's top object.
  std::string object;
  PlannedPlacement placement;
  std::vector<PlannedComponent> components;
};

}  // namespace

// One object or template copy of a document. A definition with a fault anywhere in its shape is
// kept as `document` and built by the document builder, which reports the fault where it lies.
struct ObjectPlan {
  // When this is set nothing else in the plan counts, and the other members keep their defaults.
  const Json* document = nullptr;
  // Tells which members are in use: a copy has templateFile, renamed and overrides, while a plain
  // object has components and children. Both use name and placement.
  bool copy = false;
  std::string name;  // a copy's only when `renamed`
  bool renamed = false;
  PlannedPlacement placement;
  std::vector<PlannedComponent> components;
  std::vector<ObjectPlan> children;
  std::string templateFile;
  std::vector<PlannedOverride> overrides;
};

namespace {

// No path step is pushed here or elsewhere in planning. A failure only makes PlanNode give up the
// plan, and the document builder then reads the value again with the full path.
template <class T>
std::optional<T> PlanOptional(const Json* value, LoadContext& context) {
  if (!value) return std::nullopt;
  T out{};
  FieldCodec<T>::Load(out, *value, context);
  return out;
}

template <size_t N>
PlannedPlacement PlanPlacement(const Keys<N>& keys, LoadContext& context) {
  return {PlanOptional<std::string>(keys["tag"], context), PlanOptional<bool>(keys["active"], context),
          PlanOptional<glm::vec3>(keys["position"], context), PlanOptional<glm::quat>(keys["rotation"], context),
          PlanOptional<glm::vec3>(keys["scale"], context)};
}

void ApplyPlannedPlacement(const PlannedPlacement& placement, SceneObject& object) {
  if (placement.tag) object.SetTag(*placement.tag);
  // Called even when "active" was left out, as ApplyPlacement does, so both ways of building make
  // the same call.
  object.SetActive(placement.active.value_or(object.activeSelf()));
  Transform& t = object.transform();
  if (placement.position) t.SetLocalPosition(*placement.position);
  if (placement.rotation) t.SetLocalRotation(*placement.rotation);
  if (placement.scale) t.SetLocalScale(*placement.scale);
}

// What a field's codec works out from its value once, for every build of the plan; none when the
// codec has no such step or the value fails it (the build then reads the value and names the fault).
template <class Made>
std::unique_ptr<const Made> PlannedOrNone(
    const std::function<std::unique_ptr<const Made>(const Json&, LoadContext&)>& make, const Json& value,
    LoadContext& context) {
  // A codec without this step leaves the function empty, and calling an empty std::function would
  // throw something the catch below does not take.
  if (!make) return nullptr;
  // Only a SceneError counts as a value that cannot be worked out ahead; other exceptions pass
  // through.
  try {
    return make(value, context);
  } catch (const SceneError&) {
    return nullptr;
  }
}

std::vector<PlannedField> PlanFields(const TypeInfo& info, const Json& value, LoadContext& context) {
  if (!value.is_object()) context.Fail("expected an object of fields");
  std::vector<PlannedField> fields;
  fields.reserve(value.size());
  for (const auto& [key, fieldValue] : value.items()) {
    const FieldInfo* field = info.FindField(key);
    // One field like this gives up the plan of the whole object, not just of its component.
    if (!field || field->classLevel) context.Fail("not a field scene data sets");
    // Each field gets the first way that works: a ready value, a prepared one, or reading the JSON
    // at each build. The second is tried only when the first gave nothing, so `ready` and
    // `prepared` are never both set.
    std::unique_ptr<const ReadyField> ready = PlannedOrNone(field->readAhead, fieldValue, context);
    std::unique_ptr<const PreparedField> prepared =
        ready ? nullptr : PlannedOrNone(field->prepare, fieldValue, context);
    fields.push_back({field, key, &fieldValue, std::move(ready), std::move(prepared)});
  }
  return fields;
}

std::vector<PlannedComponent> PlanComponents(const Json& list, const ComponentRegistry& registry,
                                             LoadContext& context) {
  if (!list.is_array()) context.Fail("expected a list of components");
  std::vector<PlannedComponent> components;
  components.reserve(list.size());
  for (const Json& entry : list) {
    const Keys keys(entry, kComponentKeys, context);
    const TypeInfo& info = ComponentType(keys, registry, context);
    const bool enabled = PlanOptional<bool>(keys["enabled"], context).value_or(true);
    const Json* fields = keys["fields"];
    components.push_back({&info, enabled, fields ? PlanFields(info, *fields, context) : std::vector<PlannedField>{}});
  }
  return components;
}

// Declared ahead because PlanPlain plans its children through PlanNode, which in turn calls
// PlanPlain.
ObjectPlan PlanNode(const Json& definition, const ComponentRegistry& registry, LoadContext& context);

void PlanCopy(const Json& definition, ObjectPlan& plan, const ComponentRegistry& registry, LoadContext& context) {
  const Keys keys(definition, kInstanceKeys, context);
  const Json& file = *keys["template"];
  // Any other kind of value is left to the document builder, which hands it to the TemplateRef
  // codec.
  if (!file.is_string()) context.Fail("expected a template file name");
  plan.copy = true;
  // Only the file name is kept. The template is asked for at each build, so planning needs no
  // template library.
  plan.templateFile = file.get<std::string>();
  if (const Json* name = keys["name"]) {
    // `name` is not null here, so the optional holds a value.
    plan.name = PlanOptional<std::string>(name, context).value();
    plan.renamed = true;
  }
  plan.placement = PlanPlacement(keys, context);
  const Json* overrides = keys["overrides"];
  if (!overrides) return;
  if (!overrides->is_array()) context.Fail("expected a list of overrides");
  for (const Json& entry : *overrides) {
    const Keys overrideKeys(entry, kOverrideKeys, context);
    const Json* components = overrideKeys["components"];
    plan.overrides.push_back(
        {PlanOptional<std::string>(overrideKeys["object"], context).value_or(std::string()),
         PlanPlacement(overrideKeys, context),
         components ? PlanComponents(*components, registry, context) : std::vector<PlannedComponent>{}});
  }
}

void PlanPlain(const Json& definition, ObjectPlan& plan, const ComponentRegistry& registry, LoadContext& context) {
  const Keys keys(definition, kObjectKeys, context);
  const Json* name = keys["name"];
  if (!name || !name->is_string()) context.Fail("an object needs a \"name\"");
  plan.name = name->get<std::string>();
  plan.placement = PlanPlacement(keys, context);
  if (const Json* components = keys["components"]) plan.components = PlanComponents(*components, registry, context);
  const Json* children = keys["children"];
  if (!children) return;
  if (!children->is_array()) context.Fail("expected a list of objects");
  plan.children.reserve(children->size());
  for (const Json& child : *children) plan.children.push_back(PlanNode(child, registry, context));
}

ObjectPlan PlanNode(const Json& definition, const ComponentRegistry& registry, LoadContext& context) {
  ObjectPlan plan;
  // The nearest node catches the fault. A bad grandchild is kept as its document while the objects
  // above and beside it stay planned; a fault in a node's own keys, placement or components means
  // that its whole subtree is built from the document.
  try {
    if (definition.is_object() && definition.contains("template")) {
      PlanCopy(definition, plan, registry, context);
    } else {
      PlanPlain(definition, plan, registry, context);
    }
  } catch (const SceneError&) {
    // A fresh plan, so nothing from the half-filled one is carried along.
    ObjectPlan document;
    document.document = &definition;
    return document;
  }
  return plan;
}

// As LoadComponentFields, with the fields looked up already.
void LoadPlannedFields(const PlannedComponent& planned, Component& component, LoadContext& context) {
  component.SetEnabled(planned.enabled);
  LoadContext::Step step(context, "fields");
  for (const PlannedField& f : planned.fields) {
    // A ready value is set without the context, so it needs no path step.
    if (f.ready) {
      f.ready->SetIn(&component);
      continue;
    }
    LoadContext::Step field(context, f.key);
    if (f.prepared) {
      f.prepared->SetIn(&component, context);
    } else {
      f.field->load(&component, *f.value, context);
    }
  }
}

void ApplyPlannedOverride(const PlannedOverride& planned, SceneObject& instance, LoadContext& context) {
  SceneObject* target = FindBelow(instance, planned.object);
  if (!target) {
    LoadContext::Step step(context, "object");
    context.Fail("the template has no object \"" + planned.object + "\"");
  }
  ApplyPlannedPlacement(planned.placement, *target);
  LoadContext::Step step(context, "components");
  for (size_t i = 0; i < planned.components.size(); ++i) {
    LoadContext::Step item(context, i);
    const TypeInfo& info = *planned.components[i].info;
    Component* existing = FindExactType(*target, info.type);
    if (!existing) context.Fail("\"" + target->name() + "\" has no " + info.name + " to override");
    LoadPlannedFields(planned.components[i], *existing, context);
  }
}

SceneObject& BuildPlannedCopy(const ObjectPlan& plan, SceneObject* parent, LoadContext& context,
                              TemplateLibrary& templates) {
  TemplateRef source;
  {
    LoadContext::Step step(context, "template");
    source = templates.LoadForCopy(plan.templateFile, context);
    if (!source) context.Fail("expected a template file name");
  }
  SceneObject& instance = BuildCopyBody(*source, parent, context, [&](const JsonTemplate& json) -> SceneObject& {
    // For three copies of a template not planned before, the first is built from its document, the
    // second makes the plan and the third uses it again.
    const ObjectPlan* body = json.PlanForCopy();
    return body ? BuildPlanned(*body, parent, context, templates)
                : BuildObject(json.definition(), parent, context, templates);
  });
  if (plan.renamed) instance.SetName(plan.name);
  ApplyPlannedPlacement(plan.placement, instance);
  LoadContext::Step step(context, "overrides");
  for (size_t i = 0; i < plan.overrides.size(); ++i) {
    LoadContext::Step item(context, i);
    ApplyPlannedOverride(plan.overrides[i], instance, context);
  }
  return instance;
}

// A scene start reads dozens of files: each comes in one read into a buffer of its size (one byte
// more, so the next read meets the end), with no stream to set up and no growing copies. A file
// that cannot be read to the end gives what was read, as a stream would.
bool ReadWholeFile(const std::filesystem::path& file, std::string& text) {
  // O_CLOEXEC keeps the descriptor from being passed on to programs the process starts.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // The size is only a first guess, and zero when it cannot be had; the loop below reads on until
  // the file really ends.
  const size_t size = ::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
  size_t have = 0;
  // A file of 10 bytes gets a buffer of 11: the first read can bring all 10, and the next has one
  // byte of room and returns 0. The extra byte also keeps the buffer from being empty, so doubling
  // it always makes room.
  text.resize(size + 1);
  while (true) {
    // A read with no room left would return 0 and be taken for the end of the file.
    if (have == text.size()) text.resize(2 * text.size());
    const ssize_t got = ::read(fd, text.data() + have, text.size() - have);
    // A signal broke off the read before it brought any data, so it is tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<size_t>(got);
  }
  // Cuts off the spare room, which would otherwise stay in the text as zero bytes.
  text.resize(have);
  ::close(fd);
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
  const NestingLevel level(context);
  if (definition.is_object() && definition.contains("template")) {
    return BuildInstance(definition, parent, context, templates);
  }
  const Keys keys(definition, kObjectKeys, context);
  const Json* name = keys["name"];
  if (!name || !name->is_string()) context.Fail("an object needs a \"name\"");
  SceneObject& object = context.world().CreateObject(name->get_ref<const std::string&>(), parent);
  // A template's own paths start at its top object.
  if (context.root() == nullptr && context.templateNesting > 0) context.SetRoot(&object);
  // In a template's body the count is above zero, and BuildCopyBody decides whether the copy
  // becomes a scene root.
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
      // The child is attached under `object` as it is created, so the returned reference is not
      // needed.
      BuildObject((*children)[i], &object, context, templates);
    }
  }
  return object;
}

std::shared_ptr<const ObjectPlan> PlanObject(const Json& definition, const ComponentRegistry& registry) {
  // Planning creates no objects, so an empty world that is dropped afterwards will do. With no
  // template library, a codec that loads a template fails here, and its field is read at each
  // build instead.
  World bare;
  LoadContext context(bare, nullptr, {});
  context.UseRegistry(registry);
  // The plan points into `definition` and into the registry's types, so both must outlive it and
  // stay where they are.
  return std::make_shared<const ObjectPlan>(PlanNode(definition, registry, context));
}

SceneObject& BuildPlanned(const ObjectPlan& plan, SceneObject* parent, LoadContext& context,
                          TemplateLibrary& templates) {
  // Comes before the nesting level is taken, because BuildObject counts the same object itself.
  if (plan.document) return BuildObject(*plan.document, parent, context, templates);
  const NestingLevel level(context);
  if (plan.copy) return BuildPlannedCopy(plan, parent, context, templates);
  SceneObject& object = context.world().CreateObject(plan.name, parent);
  if (context.root() == nullptr && context.templateNesting > 0) context.SetRoot(&object);
  if (!parent && context.templateNesting == 0) context.AddSceneRoot(object);
  ApplyPlannedPlacement(plan.placement, object);
  {
    // The block ends this step before "children" is pushed; otherwise a child's path would read
    // /components/children/0.
    LoadContext::Step step(context, "components");
    for (size_t i = 0; i < plan.components.size(); ++i) {
      LoadContext::Step item(context, i);
      const PlannedComponent& planned = plan.components[i];
      Component& component = AddBuiltComponent(object, *planned.info, context.world());
      LoadPlannedFields(planned, component, context);
    }
  }
  LoadContext::Step step(context, "children");
  for (size_t i = 0; i < plan.children.size(); ++i) {
    LoadContext::Step item(context, i);
    BuildPlanned(plan.children[i], &object, context, templates);
  }
  return object;
}

std::string ReadFileText(const std::filesystem::path& file, const std::string& displayName) {
  std::string text;
  ReadFileText(file, displayName, text);
  return text;
}

void ReadFileText(const std::filesystem::path& file, const std::string& displayName, std::string& text) {
  // Emptied first, so a file that cannot be opened does not leave the text of the one before in
  // the caller's buffer.
  text.clear();
  if (!ReadWholeFile(file, text)) throw SceneError(displayName, "", "cannot open the file");
}

Json ParseJsonText(const std::string& text, const std::string& displayName) {
  // The quick parser gives no reason when it declines, so the text is parsed again below. That
  // costs a second pass only for the texts it refuses, and the errors come from the second parser.
  if (std::optional<Json> doc = ParseJsonQuick(text)) return std::move(*doc);
  try {
    return ParseJsonLimited(text);
  } catch (const JsonTooDeep& e) {
    throw SceneError(displayName, Shortened(e.path()),
                     "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  } catch (const Json::parse_error& e) {
    // The parser counts bytes from 1 and LineAndColumn from 0, so an error at byte 4 is looked up
    // at offset 3. A zero is kept at the start of the text, since subtracting from it would wrap
    // around to a huge offset.
    throw SceneError(displayName, "", "not valid JSON at " + LineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0));
  }
}

Json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName) {
  return ParseJsonText(ReadFileText(file, displayName), displayName);
}

}  // namespace rp
