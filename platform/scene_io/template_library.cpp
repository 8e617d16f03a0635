#include "platform/scene_io/template_library.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/scene_io/json_template.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/object_builder.h"
#include "platform/scene_io/scene_error.h"

namespace rp {

TemplateLibrary::TemplateLibrary(std::filesystem::path contentRoot, const ComponentRegistry& registry)
    : contentRoot_(std::move(contentRoot)), registry_(registry) {}

TemplateLibrary::~TemplateLibrary() = default;

// Worked on the text, part by part between the slashes, as a path would list them: a scene start
// checks every file it names.
std::string CheckContentPath(std::string_view file) {
  if (file.empty()) return "empty file name";
  if (file.front() == '/') return "file names are relative to the content folder";
  for (size_t start = 0; start <= file.size();) {
    const size_t end = std::min(file.find('/', start), file.size());
    if (file.substr(start, end - start) == "..") return "file names may not leave the content folder";
    start = end + 1;
  }
  return {};
}

TemplateRef TemplateLibrary::Load(std::string_view file, LoadContext& context) {
  if (auto it = loaded_.find(file); it != loaded_.end()) {
    // Copies of it may be made in play now, which must not stop to plan it.
    static_cast<const JsonTemplate&>(*it->second).plan();
    return it->second;
  }
  const std::shared_ptr<JsonTemplate> made = Read(file, context);
  // A trial build in a world of its own finds every fault now instead of mid-game; it loads clips
  // and materials into the engine's own services, which keep them for the real copies.
  World trial(context.engine());
  auto hold = trial.HoldHooks();
  try {
    made->Build(trial);
  } catch (...) {
    hold.Discard();
    loaded_.erase(made->Name());
    throw;
  }
  hold.Discard();
  return made;
}

TemplateRef TemplateLibrary::LoadForCopy(std::string_view file, LoadContext& context) {
  if (auto it = loaded_.find(file); it != loaded_.end()) return it->second;
  const std::shared_ptr<JsonTemplate> made = Read(file, context);
  unchecked_.push_back(made->Name());
  return made;
}

void TemplateLibrary::ForgetUnchecked() {
  for (const std::string& name : unchecked_) loaded_.erase(name);
  unchecked_.clear();
}

// Listed before any build, so templates that refer to each other do not loop.
std::shared_ptr<JsonTemplate> TemplateLibrary::Read(std::string_view file, LoadContext& context) {
  if (std::string problem = CheckContentPath(file); !problem.empty()) {
    context.Fail(problem + ": \"" + std::string(file) + "\"");
  }
  const std::string name(file);
  Json definition;
  try {
    definition = ReadJsonFile(contentRoot_ / name, name);
  } catch (const SceneError& e) {
    context.Fail("template " + std::string(e.what()));
  }
  auto made = std::make_shared<JsonTemplate>(name, std::move(definition), *this);
  loaded_.emplace(name, made);
  return made;
}

}  // namespace rp
