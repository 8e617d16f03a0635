#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/cli/run_options.h"
#include "app/runner/event_log.h"
#include "platform/core/engine.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"

namespace rp {

// One run of the game: the engine with its services wired to the event log, the component
// registry and the content's scenes. Front ends drive its frames.
class GameSession {
 public:
  struct Settings {
    std::filesystem::path contentDir;
    std::filesystem::path userDir;  // empty: keep preferences in memory only
    uint64_t seed = 0x5eed;
    std::ostream* echo = nullptr;  // where warnings and errors are also printed
  };

  // Reads the build list; a bad one throws SceneError.
  GameSession(const Settings& settings, EventLog& events);
  ~GameSession();

  Engine& engine() { return *engine_; }
  const ComponentRegistry& registry() const { return registry_; }
  SceneFiles& scenes() { return *scenes_; }

  // The build index of a scene chosen by index or name; nullopt (with `error`) when unknown.
  std::optional<int> Resolve(const SceneChoice& choice, std::string& error) const;
  // Loads the first scene; false when it could not be built.
  bool Start(int buildIndex);
  // Saves the preferences now, as the game does when it quits or goes to the background; false
  // when the file could not be written.
  bool Save();

 private:
  ComponentRegistry registry_;
  EventLog& events_;
  std::unique_ptr<Engine> engine_;
  SceneFiles* scenes_ = nullptr;
};

// Writes the state dump of `engine` to `file`; false (with a line on `err`) when it cannot.
bool WriteDump(const std::filesystem::path& file, Engine& engine, const ComponentRegistry& registry, std::ostream& err);

}  // namespace rp
