/*
 * Reads the build list once at construction, then builds a chosen scene into a world on demand.
 * Each build rereads the scene file, parses it only if the text has changed, and makes the objects
 * straight from the document the first time and from plans after that. Templates first read during
 * a build are kept if it succeeds and forgotten if it throws.
 */
#include "platform/scene_io/scene_files.h"

#include "platform/core/engine.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/object_builder.h"
#include "platform/scene_io/scene_error.h"

namespace rp {
namespace {

constexpr const char* kBuildList = "build.json";

}  // namespace

SceneFiles::SceneFiles(std::filesystem::path contentRoot, const ComponentRegistry& registry)
    : templates_(std::move(contentRoot), registry) {
  // The parameter has been moved into templates_ by now, so the root is read back from there.
  const Json list = ReadJsonFile(templates_.contentRoot() / kBuildList, kBuildList);
  const auto scenes = list.find("scenes");
  if (!list.is_object() || scenes == list.end() || !scenes->is_array()) {
    throw SceneError(kBuildList, "/", "expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}");
  }
  for (size_t i = 0; i < scenes->size(); ++i) {
    const Json& entry = (*scenes)[i];
    const std::string where = "/scenes/" + std::to_string(i);
    if (!entry.is_object() || !entry.contains("name") || !entry.contains("file") || !entry["name"].is_string() ||
        !entry["file"].is_string() || entry.size() != 2) {
      throw SceneError(kBuildList, where, "expected {\"name\": text, \"file\": text}");
    }
    Entry scene{entry["name"].get<std::string>(), entry["file"].get<std::string>()};
    if (std::string problem = CheckContentPath(scene.file); !problem.empty()) {
      throw SceneError(kBuildList, where + "/file", problem);
    }
    for (const auto& earlier : scenes_) {
      if (earlier.name == scene.name)
        throw SceneError(kBuildList, where + "/name", "two scenes named \"" + scene.name + "\"");
    }
    scenes_.push_back(std::move(scene));
  }
  if (scenes_.empty()) throw SceneError(kBuildList, "/scenes", "the build list is empty");
  // Sized once to match scenes_, so one index serves both and the references Definition returns
  // stay valid.
  parsed_.resize(scenes_.size());
}

SceneFiles::~SceneFiles() = default;

// The file is read at every load; only a text that differs from the last one read is parsed.
SceneFiles::Parsed& SceneFiles::Definition(int buildIndex) {
  const std::string& file = scenes_.at(buildIndex).file;
  Parsed& parsed = parsed_.at(buildIndex);
  ReadFileText(templates_.contentRoot() / file, file, reading_);
  // `done` matters for an empty file: its text equals the initial empty `text` and would otherwise
  // pass as already parsed.
  if (!parsed.done || reading_ != parsed.text) {
    // Parsed before anything is replaced, so a syntax error leaves the old text, document and
    // plans matching each other. The plans are cleared ahead of the document because it must
    // outlive them.
    Json definition = ParseJsonText(reading_, file);
    parsed.plans.clear();
    parsed.built = false;
    parsed.definition = std::move(definition);
    parsed.text.swap(reading_);
    parsed.done = true;
  }
  return parsed;
}

void SceneFiles::Build(int buildIndex, World& world) {
  try {
    BuildScene(buildIndex, world);
  } catch (...) {
    templates_.ForgetUnchecked();
    throw;
  }
  templates_.KeepUnchecked();
}

void SceneFiles::BuildScene(int buildIndex, World& world) {
  const Entry& scene = scenes_.at(buildIndex);
  Parsed& parsed = Definition(buildIndex);
  const Json& definition = parsed.definition;
  if (context_) {
    context_->Renew(world, scene.file);
  } else {
    context_ = std::make_unique<LoadContext>(world, &templates_, scene.file);
  }
  LoadContext& context = *context_;
  const auto objects = definition.find("objects");
  if (!definition.is_object() || objects == definition.end() || !objects->is_array() || definition.size() != 1) {
    context.Fail("expected {\"objects\": [...]}");
  }
  // Only a second build of the same text pays for planning. Plans are pushed in document order, so
  // plan i belongs to object i below.
  if (parsed.built && parsed.plans.empty()) {
    for (const Json& object : *objects) parsed.plans.push_back(PlanObject(object, templates_.registry()));
  }
  parsed.built = true;
  LoadContext::Step step(context, "objects");
  for (size_t i = 0; i < objects->size(); ++i) {
    LoadContext::Step item(context, i);
    if (parsed.plans.empty()) {
      BuildObject((*objects)[i], nullptr, context, templates_);
    } else {
      BuildPlanned(*parsed.plans[i], nullptr, context, templates_);
    }
  }
  // References wait until the whole list is built, so an object may refer to one listed after it.
  context.ResolveAll();
}

}  // namespace rp
