#include "platform/scene_io/load_context.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/template_library.h"

namespace rp {
namespace {

// JSON pointer escaping: "~" and "/" inside a key.
std::string EscapeStep(std::string_view key) {
  if (std::none_of(key.begin(), key.end(), [](char c) { return c == '~' || c == '/'; })) return std::string(key);
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

SceneObject* ChildNamed(const SceneObject& parent, std::string_view name) {
  for (Transform* child : parent.transform().children()) {
    if (child->object().name() == name) return &child->object();
  }
  return nullptr;
}

}  // namespace

Engine& LoadContext::engine() const {
  if (Engine* engine = world_->engine()) return *engine;
  Fail("this value needs a running engine to load into");
}

LoadContext::LoadContext(World& world, TemplateLibrary* templates, std::string file)
    : world_(&world), templates_(templates), file_(std::move(file)) {}

void LoadContext::Renew(World& world, const std::string& file) {
  world_ = &world;
  file_.assign(file);
  steps_.clear();
  outerDepth_ = 0;
  root_ = nullptr;
  sceneRoots_.clear();
  fixups_.clear();
  templateNesting = 0;
  objectNesting = 0;
}

std::string LoadContext::JsonPath() const {
  std::string path;
  for (const PathStep& step : steps_) {
    path += '/';
    path += step.index == PathStep::kKey ? EscapeStep(step.key) : std::to_string(step.index);
  }
  return path.empty() ? "/" : path;
}

void LoadContext::Fail(const std::string& message) const { throw SceneError(file_, JsonPath(), message); }

LoadContext::Step::Step(LoadContext& context, std::string_view key) : context_(context) {
  context_.steps_.push_back({key});
}

LoadContext::Step::Step(LoadContext& context, size_t index) : context_(context) {
  context_.steps_.push_back({{}, index});
}

LoadContext::Step::~Step() { context_.steps_.pop_back(); }

// Swaps rather than copies, so the buffers stay with the context and a scope met again at the
// same depth needs no new memory.
LoadContext::FileScope::FileScope(LoadContext& context, const std::string& file)
    : context_(context), root_(std::exchange(context.root_, nullptr)) {
  const bool sameFile = &file == &context.file_;
  if (context.outerDepth_ == context.outer_.size()) context.outer_.emplace_back();
  Outer& outer = context.outer_[context.outerDepth_++];
  outer.file.swap(context.file_);
  outer.steps.swap(context.steps_);
  context.file_.assign(sameFile ? outer.file : file);
  context.steps_.clear();
  ++context_.templateNesting;
}

LoadContext::FileScope::~FileScope() {
  Outer& outer = context_.outer_[--context_.outerDepth_];
  context_.file_.swap(outer.file);
  context_.steps_.swap(outer.steps);
  context_.root_ = root_;
  --context_.templateNesting;
}

void LoadContext::ResolveLater(std::function<void(LoadContext&)> fixup) {
  std::vector<OwnedStep> steps;
  steps.reserve(steps_.size());
  for (const PathStep& step : steps_) steps.push_back({std::string(step.key), step.index});
  fixups_.push_back({std::move(steps), file_, root_, std::move(fixup)});
}

void LoadContext::ResolveAll() {
  if (fixups_.empty()) return;
  const auto steps = steps_;
  const auto file = file_;
  SceneObject* const root = root_;
  // Resolving may read templates, which can queue more fixups of their own.
  for (size_t i = 0; i < fixups_.size(); ++i) {
    Fixup fixup = std::move(fixups_[i]);
    steps_.clear();
    for (const OwnedStep& step : fixup.steps) steps_.push_back({step.key, step.index});
    file_ = fixup.file;
    root_ = fixup.root;
    fixup.resolve(*this);
  }
  fixups_.clear();
  steps_ = steps;
  file_ = file;
  root_ = root;
}

SceneObject& LoadContext::FindObject(std::string_view objectPath) const {
  // Outside any file being read (a script's `set`), paths name objects of the running game.
  if (!root_ && sceneRoots_.empty()) {
    if (SceneObject* live = world_->FindByPath(objectPath)) return *live;
    Fail("no object at \"" + std::string(objectPath) + "\"");
  }
  SceneObject* found = root_;
  size_t start = 0;
  bool first = true;
  while (start <= objectPath.size()) {
    const size_t slash = objectPath.find('/', start);
    const std::string_view name = objectPath.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (first && !root_) {
      found = nullptr;
      for (SceneObject* r : sceneRoots_) {
        if (r->name() == name) {
          found = r;
          break;
        }
      }
    } else if (!(first && (name.empty() || name == "."))) {
      found = found ? ChildNamed(*found, name) : nullptr;
    }
    if (!found) Fail("no object at \"" + std::string(objectPath) + "\"");
    first = false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return *found;
}

const ComponentRegistry* LoadContext::registry() const { return templates_ ? &templates_->registry() : nullptr; }

std::filesystem::path LoadContext::contentRoot() const {
  return templates_ ? templates_->contentRoot() : std::filesystem::path();
}

TemplateRef LoadContext::LoadTemplate(std::string_view templateFile) {
  if (!templates_) Fail("templates cannot be used here");
  return templates_->Load(templateFile, *this);
}

}  // namespace rp
