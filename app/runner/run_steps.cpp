/*
 * Sets up a run and closes it. PrepareRun fills a PreparedRun step by step and stops at the first
 * problem with that step's exit code. EndRun and ReportRun come after the frames; they use the
 * engine inside the session, so EndRun needs a PrepareRun that returned 0.
 */
#include "app/runner/run_steps.h"

#include "app/runner/script_player.h"
#include "app/user_folder.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/scene_io/scene_error.h"

namespace rp {
namespace {

GameSession::Settings SessionSettings(const RunOptions& options, std::ostream& err) {
  GameSession::Settings settings;
  settings.contentDir = options.content.empty() ? DefaultContentFolder() : options.content;
  settings.userDir = options.userdir.empty() ? DefaultUserFolder() : options.userdir;
  // Without --seed the field is assigned its own initial value, so the default stays with
  // GameSession::Settings.
  settings.seed = options.seed.value_or(settings.seed);
  settings.echo = &err;
  return settings;
}

}  // namespace

int PrepareRun(const RunOptions& options, PreparedRun& run, std::ostream& err) {
  if (!options.input.empty()) {
    ParsedScript parsed = LoadInputScript(options.input);
    // The comma operator writes the message first and then makes 2 the returned value.
    if (!parsed.error.empty()) return err << "rollpath: " << parsed.error << "\n", 2;
    run.script = std::move(parsed.script);
  }
  std::string error;
  if (!options.events.empty() && !run.events.Open(options.events, error)) {
    return err << "rollpath: " << error << "\n", 2;
  }
  try {
    run.session = std::make_unique<GameSession>(SessionSettings(options, err), run.events);
  } catch (const SceneError& e) {
    // Worded like every other load error, which the log echoes at error level.
    return err << "rollpath: error: " << e.what() << "\n", 1;
  }
  // The clock belongs to the session's engine, so its base can only be set once the session
  // exists.
  if (options.calendarTime)
    run.session->engine().Service<RewardClock>().SetBase(static_cast<double>(*options.calendarTime));
  const std::optional<int> first = run.session->Resolve(options.scene, error);
  if (!first) return err << "rollpath: --scene: " << error << "\n", 2;
  run.firstScene = *first;
  // Checked last, because component types and scene names are looked up in the finished session.
  if (std::string problem = ScriptPlayer::Check(run.script, options.input.string(), *run.session); !problem.empty()) {
    return err << "rollpath: " << problem << "\n", 2;
  }
  return 0;
}

int EndRun(const RunOptions& options, PreparedRun& run, std::ostream& err) {
  Engine& engine = run.session->engine();
  run.events.Write(engine.time().frameCount(), "quit");
  run.session->Save();
  if (!options.dump.empty() && !WriteDump(options.dump, engine, run.session->registry(), err)) return 1;
  return 0;
}

int ReportRun(Engine& engine, std::string_view how, std::ostream& out) {
  out << "rollpath: ran " << engine.time().frameCount() << " frames " << how << "; scene \""
      << engine.activeScene().name << "\" (build index " << engine.activeScene().index << ") at the end\n";
  return engine.failedLoads() > 0 ? 1 : 0;
}

}  // namespace rp
