/*
 * Builds an engine whose log lines, scene loads, tweens, sounds and haptics become events stamped
 * with the engine's frame count. The constructor registers the components, then creates the engine
 * and hooks up its outputs, preferences and scene source; Start then loads a scene by build index,
 * which Resolve can find from a name. The hooks hold references to the EventLog, so it must
 * outlive the session. WriteDump stands apart and saves the engine's state as JSON.
 */
#include "app/runner/game_session.h"

#include <fstream>

#include "app/component_types.h"
#include "app/runner/headless_audio.h"
#include "app/runner/headless_haptics.h"
#include "platform/haptics/haptics.h"
#include "platform/prefs/preference_autosave.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene_io/json_depth.h"
#include "platform/scene_io/state_dump.h"
#include "platform/tween/tween_system.h"

namespace rp {

GameSession::GameSession(const Settings& settings, EventLog& events) : events_(events) {
  RegisterAllComponents(registry_);
  registry_.ResetClassFields();
  engine_ = std::make_unique<Engine>();
  Engine& engine = *engine_;
  engine.log().AddSink([this, &engine](LogLevel level, std::string_view text) {
    if (events_.enabled())
      events_.Write(engine.time().frameCount(), "log", {{"level", LogLevelName(level)}, {"text", text}});
  });
  if (std::ostream* echo = settings.echo) {
    engine.log().AddSink([echo](LogLevel level, std::string_view text) {
      if (level != LogLevel::Info) *echo << "rollpath: " << LogLevelName(level) << ": " << text << "\n";
    });
  }
  engine.random().Seed(settings.seed);
  engine.haptics().SetOutput(std::make_unique<HeadlessHaptics>(events_, engine.time()));
  engine.Service<Audio>().SetOutput(std::make_unique<HeadlessAudio>(events_, engine.time()));
  if (!settings.userDir.empty()) engine.SetPrefs(PreferenceStore(settings.userDir, engine.log()));
  engine.Service<PreferenceAutosave>();
  auto scenes = std::make_unique<SceneFiles>(settings.contentDir, registry_);
  // Ownership goes to the engine on the next line, so this plain pointer is good only while
  // engine_ lives.
  scenes_ = scenes.get();
  engine.SetSceneSource(std::move(scenes));
  engine.sceneLoaded.Subscribe([this, &engine](const SceneInfo& scene, LoadMode) {
    events_.Write(engine.time().frameCount(), "scene", {{"index", scene.index}, {"name", scene.name}});
  });
  engine.Service<TweenSystem>().played.Subscribe([this, &engine](std::string_view id) {
    if (events_.enabled()) events_.Write(engine.time().frameCount(), "tween", {{"id", id}});
  });
}

// Class-level fields may point into this session's world: they must not outlive it.
GameSession::~GameSession() {
  // Left to the member destructors, the engine would go only after the reset below.
  engine_.reset();
  registry_.ResetClassFields();
}

// An index wins over a name. With 3 scenes, 0 to 2 pass and 3 gives the error; among scenes of the
// same name the lowest index is taken.
std::optional<int> GameSession::Resolve(const SceneChoice& choice, std::string& error) const {
  if (choice.index) {
    if (*choice.index >= 0 && *choice.index < scenes_->SceneCount()) return choice.index;
    error = "build index " + std::to_string(*choice.index) + " is not in the build list (" +
            std::to_string(scenes_->SceneCount()) + " scenes)";
    return std::nullopt;
  }
  for (int i = 0; i < scenes_->SceneCount(); ++i) {
    if (scenes_->SceneName(i) == choice.name) return i;
  }
  error = "no scene named \"" + Shortened(choice.name) + "\" in the build list";
  return std::nullopt;
}

bool GameSession::Start(int buildIndex) { return engine_->LoadNow(buildIndex); }

bool GameSession::Save() { return engine_->prefs().SaveNow(); }

bool WriteDump(const std::filesystem::path& file, Engine& engine, const ComponentRegistry& registry,
               std::ostream& err) {
  // The depth is checked before the file is opened, since opening it would already empty an
  // existing dump.
  const Json dump = DumpState(engine, registry);
  if (const std::string path = TooDeepPath(dump); !path.empty()) {
    err << "rollpath: the dump " << file.string() << " is not written: it nests deeper than " << kMaxJsonDepth
        << " levels at " << Shortened(path) << "\n";
    return false;
  }
  std::ofstream out(file, std::ios::binary);
  out << dump.dump(2) << "\n";
  // Closing flushes the last buffered bytes, so the test below also sees a failure there.
  out.close();
  if (out) return true;
  err << "rollpath: the dump " << file.string() << " could not be written completely\n";
  return false;
}

}  // namespace rp
