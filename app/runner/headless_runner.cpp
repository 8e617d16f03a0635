/*
 * Runs the game up to a set number of frames without a window, fed by a bot or by the script's
 * touches, and returns an exit code. Each pass applies the script for the coming frame, then steps
 * the engine by the same fixed time. After the loop EndRun comes first, then the screenshot and
 * the report.
 */
#include "app/runner/headless_runner.h"

#include <memory>
#include <vector>

#include "app/autoplay/autoplayer.h"
#include "app/render/screenshot.h"
#include "app/runner/run_steps.h"
#include "app/runner/script_player.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/render/reference_screen.h"

namespace rp {
namespace {

// Reachable from a global until the process ends, so leak checks do not count it as lost.
void LeaveToExit(std::unique_ptr<PreparedRun> run) {
  static auto& left = *new std::vector<std::unique_ptr<PreparedRun>>();
  left.push_back(std::move(run));
}

}  // namespace

int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err, RunEnd end) {
  if (!options.record.empty())
    return err << "rollpath: --record needs a window; a headless run plays its script only\n", 2;
  // Held on the heap so that LeaveToExit can take ownership while run, session and engine below
  // still refer to the same objects.
  auto prepared = std::make_unique<PreparedRun>();
  PreparedRun& run = *prepared;
  if (const int code = PrepareRun(options, run, err); code != 0) return code;
  GameSession& session = *run.session;
  Engine& engine = session.engine();
  Autoplayer* bot = nullptr;
  if (options.autoplay) {
    auto owned = std::make_unique<Autoplayer>(engine, session.registry(), AutoplayPace{options.fps});
    bot = owned.get();
    engine.SetInputSource(std::move(owned));
  } else {
    engine.SetInputSource(std::make_unique<ScriptedTouchSource>(TouchesOf(run.script), kReferenceScreen));
  }
  ScriptPlayer player(run.script, options.input.string(), session, run.events);
  if (!session.Start(run.firstScene)) return 1;
  const long frames = options.frames.value_or(bot ? kAutoplayFrames : kDefaultHeadlessFrames);
  const float frameTime = 1.0f / static_cast<float>(options.fps);
  std::unique_ptr<ScreenshotRenderer> picture;
  if (!options.screenshot.empty()) {
    // The loop below runs while the count is under `frames`, so with 300 the last frame is number
    // 299.
    picture = std::make_unique<ScreenshotRenderer>(frames - 1);
    engine.SetRenderer(picture.get());
  }
  while (engine.time().frameCount() < frames && !engine.quitRequested() &&
         (!bot || bot->outcome() == Autoplayer::Outcome::Playing)) {
    player.ApplyFrame(engine.time().frameCount());
    // A quit asked for while the script was applied ends the run without another frame.
    if (engine.quitRequested()) break;
    engine.RunFrame(frameTime);
  }
  // The renderer belongs to this function, while the engine may live on until the process ends, so
  // the engine must let go of it.
  engine.SetRenderer(nullptr);
  if (const int code = EndRun(options, run, err); code != 0) return code;
  if (end == RunEnd::LeaveToExit) LeaveToExit(std::move(prepared));
  std::string error;
  if (picture) picture->DrawLastFrame(engine);
  if (picture && !picture->Save(options.screenshot, error)) {
    err << "rollpath: " << error << "\n";
    return 1;
  }
  const int code = ReportRun(engine, "headless", out);
  return bot ? ReportAutoplay(*bot, options.frames.has_value(), out, err, code) : code;
}

}  // namespace rp
