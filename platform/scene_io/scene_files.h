#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_source.h"
#include "platform/scene_io/describe.h"
#include "platform/scene_io/template_library.h"

namespace rp {

class ComponentRegistry;
class LoadContext;
struct ObjectPlan;

// The scenes of a content folder: "build.json" lists them in build order (index 0 first),
// each with its name and scene file. Scene files are read again at every load, so a designer's
// edit shows at the next load; a text that is unchanged since the last load is not parsed again.
class SceneFiles : public SceneSource {
 public:
  // Reads the build list; a bad one throws SceneError naming the file and place.
  SceneFiles(std::filesystem::path contentRoot, const ComponentRegistry& registry);
  ~SceneFiles() override;

  int SceneCount() const override { return static_cast<int>(scenes_.size()); }
  std::string SceneName(int buildIndex) const override { return scenes_.at(buildIndex).name; }
  void Build(int buildIndex, World& world) override;
  const std::string& SceneFile(int buildIndex) const { return scenes_.at(buildIndex).file; }

 private:
  struct Entry {
    std::string name;
    std::string file;
  };
  // A scene file's text as last read, with its document and the plans of its objects. The first
  // build of a text goes by the document; the plans are made for the builds after it.
  struct Parsed {
    bool done = false;
    bool built = false;
    std::string text;
    Json definition;
    std::vector<std::shared_ptr<const ObjectPlan>> plans;
  };
  Parsed& Definition(int buildIndex);
  void BuildScene(int buildIndex, World& world);

  std::vector<Entry> scenes_;
  std::vector<Parsed> parsed_;  // by build index
  std::string reading_;         // the text being read, kept so each read reuses its storage
  TemplateLibrary templates_;
  std::unique_ptr<LoadContext> context_;  // kept from one load to the next with the buffers it grew
};

}  // namespace rp
