/*
 * Tracks the place being read, as a file, a JSON path and a root object, and uses it to word
 * errors and to look up objects. References are queued with a copy of that place, which is put
 * back before each resolver runs, so a late failure still names the spot where the reference was
 * read. File scopes set the current place aside and bring it back in strict nesting order. Buffers
 * are emptied rather than freed, so a context used again seldom allocates.
 */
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
  // A key a/b~c comes out as a~1b~0c.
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

// Keys are views of the documents being read, which outlive the fixups queued from them: one
// address and length is one key.
bool SameStep(const LoadContext::PathStep& a, const LoadContext::PathStep& b) {
  return a.index == b.index && a.key.data() == b.key.data() && a.key.size() == b.key.size();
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

// A build that threw can leave queued fixups behind, which would otherwise run in the next build.
// The template library and the registry stay as they were.
void LoadContext::Renew(World& world, const std::string& file) {
  world_ = &world;
  file_.assign(file);
  steps_.clear();
  outerDepth_ = 0;
  root_ = nullptr;
  sceneRoots_.clear();
  fixups_.Clear();
  resolving_.Clear();
  templateNesting = 0;
  objectNesting = 0;
}

// The steps "children", 2, "name" give /children/2/name.
std::string LoadContext::JsonPath() const {
  std::string path;
  for (const PathStep& step : steps_) {
    path += '/';
    path += step.index == PathStep::kKey ? EscapeStep(step.key) : std::to_string(step.index);
  }
  return path.empty() ? "/" : path;
}

void LoadContext::Fail(const std::string& message) const { throw SceneError(file_, JsonPath(), message); }

// Swaps rather than copies, so the buffers stay with the context and a scope met again at the
// same depth needs no new memory.
LoadContext::FileScope::FileScope(LoadContext& context, const std::string& file)
    : context_(context), root_(std::exchange(context.root_, nullptr)) {
  // `file` may be the context's own name, which the swap below moves into the outer entry. So the
  // addresses are compared before the swap, and the name is then read from where it went.
  const bool sameFile = &file == &context.file_;
  // Grown before the reference is taken, as growth can move the entries.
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

void LoadContext::Fixups::Clear() {
  list.clear();
  steps.clear();
  text.clear();
  lastPath.clear();
  lastOwned.clear();
}

LoadContext::TextSpan LoadContext::Fixups::Add(std::string_view part) {
  // Offsets rather than pointers, because the text can move as it grows.
  const TextSpan span{static_cast<uint32_t>(text.size()), static_cast<uint32_t>(part.size())};
  text.append(part);
  return span;
}

void LoadContext::ResolveLater(Resolver resolve, void* out, std::string_view text, const void* extra) {
  Fixups& f = fixups_;
  // Fixups in a row mostly come from one file: its name is kept once for them all.
  const bool sameFile = !f.list.empty() && f.View(f.list.back().file) == file_;
  const TextSpan file = sameFile ? f.list.back().file : f.Add(file_);
  const size_t depth = steps_.size();
  // Counts the leading steps shared with the last fixup. After /components/0/fields/a, stored as
  // steps 1 to 4, a reference at /components/0/fields/b shares three, so only "b" is added, as
  // step 5 with parent 3.
  size_t shared = 0;
  while (shared < depth && shared < f.lastPath.size() && SameStep(f.lastPath[shared], steps_[shared])) ++shared;
  f.lastPath.resize(shared);
  f.lastOwned.resize(shared);
  uint32_t last = shared > 0 ? f.lastOwned.back() : 0;
  for (size_t i = shared; i < depth; ++i) {
    const PathStep& step = steps_[i];
    f.steps.push_back({f.Add(step.key), step.index, last});
    last = static_cast<uint32_t>(f.steps.size());
    f.lastPath.push_back(step);
    f.lastOwned.push_back(last);
  }
  f.list.push_back({resolve, out, extra, f.Add(text), file, last, static_cast<uint32_t>(depth), root_});
}

void LoadContext::RunFixup(const Fixups& from, const Fixup& fixup) {
  // Only the last step is recorded with the fixup, so the path is filled in from its end by
  // following the parents. The keys become views of the text in `from`, which must not change
  // while the resolver runs.
  steps_.resize(fixup.stepCount);
  uint32_t at = fixup.lastStep;
  for (size_t i = fixup.stepCount; i-- > 0;) {
    const OwnedStep& step = from.steps[at - 1];
    steps_[i] = {from.View(step.key), step.index};
    at = step.parent;
  }
  file_.assign(from.View(fixup.file));
  root_ = fixup.root;
  fixup.resolve(*this, from.View(fixup.text), fixup.out, fixup.extra);
}

// Resolving may read templates, which can queue more fixups of their own: they are resolved in
// the next round, so the buffers of the round being read stay as they are.
void LoadContext::ResolveAll() {
  if (fixups_.list.empty()) return;
  savedSteps_.CopyFrom(steps_);
  savedFile_.assign(file_);
  SceneObject* const root = root_;
  while (!fixups_.list.empty()) {
    std::swap(fixups_, resolving_);
    fixups_.Clear();
    for (const Fixup& fixup : resolving_.list) RunFixup(resolving_, fixup);
  }
  resolving_.Clear();
  steps_.CopyFrom(savedSteps_);
  file_.assign(savedFile_);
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
  // The `<=` gives an empty path one round too. With a root in force, an empty or "." first part
  // means the root itself, so "./Arm/Hand" finds Arm below the root and then Hand below Arm.
  // Without a root the first part must be the name of a scene root.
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

// A library's registry goes before one given to UseRegistry.
const ComponentRegistry* LoadContext::registry() const { return templates_ ? &templates_->registry() : registry_; }

const std::filesystem::path& LoadContext::contentRoot() const {
  // Static, because a reference to it is returned.
  static const std::filesystem::path none;
  return templates_ ? templates_->contentRoot() : none;
}

TemplateRef LoadContext::LoadTemplate(std::string_view templateFile) {
  if (!templates_) Fail("templates cannot be used here");
  return templates_->Load(templateFile, *this);
}

}  // namespace rp
