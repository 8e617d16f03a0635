#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object_template.h"

namespace rp {

class ComponentRegistry;
class Engine;
class SceneObject;
class TemplateLibrary;
class World;

// Where a value being read sits (file and JSON path) and how references in it are resolved.
// References wait until every object of the scene or template copy exists; each is resolved
// against the root that was in force when it was read: a template copy's root, or the scene.
class LoadContext {
 public:
  // One step of a JSON path: an index into a list, or (index kKey) a key of an object.
  struct PathStep {
    static constexpr size_t kKey = static_cast<size_t>(-1);
    std::string_view key;
    size_t index = kKey;
  };

  // The JSON path being read. Pushes and pops are inline and ask for memory only when the path
  // grows deeper than it has been: a load pushes a step for nearly every value it reads.
  class StepStack {
   public:
    void push_back(PathStep step) {
      if (size_ == items_.size()) items_.resize(2 * size_ + 16);
      items_[size_++] = step;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }
    void resize(size_t size) {
      if (size > items_.size()) items_.resize(size);
      size_ = size;
    }
    void CopyFrom(const StepStack& other) {
      resize(other.size_);
      std::copy(other.begin(), other.end(), items_.begin());
    }
    void swap(StepStack& other) noexcept {
      items_.swap(other.items_);
      std::swap(size_, other.size_);
    }
    size_t size() const { return size_; }
    const PathStep* begin() const { return items_.data(); }
    const PathStep* end() const { return items_.data() + size_; }
    PathStep& operator[](size_t i) { return items_[i]; }
    const PathStep& operator[](size_t i) const { return items_[i]; }

   private:
    std::vector<PathStep> items_;  // its size is the capacity; the path is the first size_
    size_t size_ = 0;
  };

  LoadContext(World& world, TemplateLibrary* templates, std::string file);
  // As a new context for `file` in `world`, with the buffers it has grown kept.
  void Renew(World& world, const std::string& file);

  World& world() const { return *world_; }
  // The engine whose services values load into (clips, materials); fails when the world has none.
  Engine& engine() const;
  const std::string& file() const { return file_; }
  std::string JsonPath() const;
  [[noreturn]] void Fail(const std::string& message) const;

  // Pushes one step of the JSON path for as long as it lives. A key is kept as a view: it must
  // outlive the step (a key of the document being read, or a literal).
  class Step {
   public:
    // Inline: a load pushes a step for nearly every value it reads.
    Step(LoadContext& context, std::string_view key) : context_(context) { context_.steps_.push_back({key}); }
    Step(LoadContext& context, size_t index) : context_(context) { context_.steps_.push_back({{}, index}); }
    ~Step() { context_.steps_.pop_back(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    LoadContext& context_;
  };

  // Reads another file (a template) for as long as it lives: its own file name, JSON path and root.
  class FileScope {
   public:
    FileScope(LoadContext& context, const std::string& file);
    ~FileScope();
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

   private:
    LoadContext& context_;
    SceneObject* root_;
  };
  int templateNesting = 0;  // guards against a template that contains itself
  int objectNesting = 0;    // guards the builder's stack against objects nested without end

  // A reference read now and resolved once every object exists: `resolve` gets the context (with
  // the file, JSON path and root in force when it was read), the text given here, `out` and
  // `extra`, which must outlive the load. Queuing one asks for no memory once the context's
  // buffers have grown, so a context kept from one load to the next reads references for free.
  using Resolver = void (*)(LoadContext& context, std::string_view text, void* out, const void* extra);
  void ResolveLater(Resolver resolve, void* out, std::string_view text, const void* extra = nullptr);
  void ResolveAll();
  SceneObject& FindObject(std::string_view objectPath) const;  // fails naming the path
  TemplateRef LoadTemplate(std::string_view templateFile);
  // The component types of the game, for values that name a type or an operation; null when
  // reading outside any content (a script's `set`).
  const ComponentRegistry* registry() const;
  // Reading a plan, outside any content: values that name a type or an operation look it up here.
  void UseRegistry(const ComponentRegistry& registry) { registry_ = &registry; }
  // The content folder, for values that name other files (clips, materials); empty outside content.
  const std::filesystem::path& contentRoot() const;

  // Roots that object paths start from: a template copy's root, or (empty) the scene's roots.
  void SetRoot(SceneObject* root) { root_ = root; }
  SceneObject* root() const { return root_; }
  void AddSceneRoot(SceneObject& root) { sceneRoots_.push_back(&root); }
  void SetFile(std::string file) { file_ = std::move(file); }

 private:
  // A queued reference. Its text, file name and JSON path are copied out of the documents, which
  // may be gone by the time it runs, into one buffer of text (Fixups), as spans of it.
  struct TextSpan {
    uint32_t start = 0;
    uint32_t size = 0;
  };
  // A step of a queued path, linked to the one before it: fixups queued one after another mostly
  // share the start of their paths, which is kept once.
  struct OwnedStep {
    TextSpan key;
    size_t index;
    uint32_t parent;  // from 1; 0 at the top of the path
  };
  struct Fixup {
    Resolver resolve;
    void* out;
    const void* extra;
    TextSpan text;
    TextSpan file;
    uint32_t lastStep;  // from 1; 0 for the empty path
    uint32_t stepCount;
    SceneObject* root;
  };
  struct Fixups {
    std::vector<Fixup> list;
    std::vector<OwnedStep> steps;
    std::string text;
    // The path of the last fixup as it was read, with its owned steps: a step of the next one that
    // views the same key at the same depth is the same step.
    std::vector<PathStep> lastPath;
    std::vector<uint32_t> lastOwned;
    void Clear();
    TextSpan Add(std::string_view part);
    std::string_view View(TextSpan span) const { return std::string_view(text).substr(span.start, span.size); }
  };
  void RunFixup(const Fixups& from, const Fixup& fixup);

  // What the file scopes in force set aside, one entry a level; entries are kept with their
  // buffers for the next scopes at that depth.
  struct Outer {
    std::string file;
    StepStack steps;
  };

  World* world_;
  TemplateLibrary* templates_;
  const ComponentRegistry* registry_ = nullptr;
  std::string file_;
  StepStack steps_;
  std::vector<Outer> outer_;
  size_t outerDepth_ = 0;
  SceneObject* root_ = nullptr;
  std::vector<SceneObject*> sceneRoots_;
  Fixups fixups_;
  Fixups resolving_;  // the round of fixups being resolved; those they queue wait for the next
  StepStack savedSteps_;
  std::string savedFile_;
};

}  // namespace rp
