#include "app/runner/headless_runner.h"

#include "app/render/screenshot.h"
#include "app/runner/game_session.h"
#include "app/runner/script_player.h"
#include "app/user_folder.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/render/reference_screen.h"
#include "platform/scene_io/scene_error.h"

namespace rp {

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  InputScript script;
  if (!options.input.empty()) {
    ParsedScript parsed = LoadInputScript(options.input);
    if (!parsed.error.empty()) {
      err << "rollpath: " << parsed.error << "\n";
      return 2;
    }
    script = std::move(parsed.script);
  }
  EventLog events;
  std::string error;
  if (!options.events.empty() && !events.Open(options.events, error)) {
    err << "rollpath: " << error << "\n";
    return 2;
  }
  GameSession::Settings settings;
  settings.contentDir = options.content.empty() ? DefaultContentFolder() : options.content;
  settings.userDir = options.userdir.empty() ? DefaultUserFolder() : options.userdir;
  settings.seed = options.seed.value_or(settings.seed);
  settings.echo = &err;
  std::unique_ptr<GameSession> session;
  try {
    session = std::make_unique<GameSession>(settings, events);
  } catch (const SceneError& e) {
    err << "rollpath: " << e.what() << "\n";
    return 1;
  }
  const std::optional<int> first = session->Resolve(options.scene, error);
  if (!first) {
    err << "rollpath: --scene: " << error << "\n";
    return 2;
  }
  if (std::string problem = ScriptPlayer::Check(script, options.input.string(), *session); !problem.empty()) {
    err << "rollpath: " << problem << "\n";
    return 2;
  }
  Engine& engine = session->engine();
  engine.SetInputSource(std::make_unique<ScriptedTouchSource>(TouchesOf(script), kReferenceScreen));
  ScriptPlayer player(script, options.input.string(), *session, events);
  if (!session->Start(*first)) return 1;
  const long frames = options.frames.value_or(kDefaultHeadlessFrames);
  const float frameTime = 1.0f / static_cast<float>(options.fps);
  while (engine.time().frameCount() < frames && !engine.quitRequested()) {
    player.ApplyFrame(engine.time().frameCount());
    if (engine.quitRequested()) break;
    engine.RunFrame(frameTime);
  }
  events.Write(engine.time().frameCount(), "quit");
  session->Save();
  if (!options.dump.empty() && !WriteDump(options.dump, engine, session->registry(), err)) return 1;
  if (!options.screenshot.empty() && !RenderScreenshot(engine, options.screenshot, error)) {
    err << "rollpath: " << error << "\n";
    return 1;
  }
  out << "rollpath: ran " << engine.time().frameCount() << " frames headless; scene \"" << engine.activeScene().name
      << "\" (build index " << engine.activeScene().index << ") at the end\n";
  return engine.failedLoads() > 0 ? 1 : 0;
}

}  // namespace rp
