#include "app/sdl/windowed_runner.h"

#include <SDL2/SDL.h>

#include <chrono>


#include "app/render/frame_renderer.h"
#include "app/render/screenshot.h"
#include "app/runner/game_session.h"
#include "app/runner/script_player.h"
#include "app/sdl/frame_pacing.h"
#include "app/sdl/sdl_audio_output.h"
#include "app/sdl/sdl_haptics.h"
#include "app/sdl/sdl_input.h"
#include "app/sdl/sdl_window.h"
#include "app/user_folder.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/render/reference_screen.h"
#include "platform/scene_io/scene_error.h"

namespace rp {
namespace {

// The window's own input with a script's touches played on top.
class WindowInput : public InputSource {
 public:
  WindowInput(Engine& engine, glm::vec2 windowSize, std::vector<ScriptedTouch> script)
      : device(engine, windowSize), script_(std::move(script), kReferenceScreen) {}
  void Poll(long frame, Input& input) override {
    device.Poll(frame, input);
    script_.Poll(frame, input);
  }

  SdlInput device;

 private:
  ScriptedTouchSource script_;
};

// Starts SDL's video and events for the run and shuts SDL down at the end.
struct SdlVideo {
  bool ok;
  SdlVideo() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");       // the mouse is handled as itself
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back button arrives as a key
    ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
  }
  ~SdlVideo() { SDL_Quit(); }
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
};

bool IsFocusLoss(const SDL_Event& event) {
  if (event.type == SDL_APP_WILLENTERBACKGROUND) return true;
  return event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
}

// Everything one windowed run drives.
struct Run {
  GameSession& session;
  Engine& engine;
  SdlWindow& window;
  WindowInput& input;
  SdlHaptics& haptics;

  void Dispatch(const SDL_Event& event) {
    if (event.type == SDL_QUIT || event.type == SDL_APP_TERMINATING) return engine.Quit();
    if (IsFocusLoss(event)) {
      input.device.ReleaseAll();
      engine.focusLost.Raise();
      session.Save();
      return;
    }
    if (!haptics.Handle(event)) input.device.Handle(event);
  }

  void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Dispatch(event);
  }
};

// Hands the window's input, the controllers and the sound device to the engine, which owns them from now on.
Run UseDevices(GameSession& session, SdlWindow& window, const InputScript& script, bool mute) {
  Engine& engine = session.engine();
  auto input = std::make_unique<WindowInput>(engine, window.size(), TouchesOf(script));
  auto haptics = std::make_unique<SdlHaptics>();
  Run run{session, engine, window, *input, *haptics};
  engine.SetInputSource(std::move(input));
  engine.haptics().SetOutput(std::move(haptics));
  engine.Service<Audio>().SetOutput(std::make_unique<SdlAudioOutput>(engine.log(), mute));
  // The player's calendar counts real days; headless runs keep their fixed base.
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  engine.Service<RewardClock>().SetBase(std::chrono::duration<double>(sinceEpoch).count());
  return run;
}

struct Prepared {
  InputScript script;
  EventLog events;
  std::unique_ptr<GameSession> session;
  int firstScene = 0;
};

// What a windowed run needs before the window opens; the exit code when something is wrong.
int Prepare(const RunOptions& options, Prepared& p, std::ostream& err) {
  if (!options.input.empty()) {
    ParsedScript parsed = LoadInputScript(options.input);
    if (!parsed.error.empty()) return err << "rollpath: " << parsed.error << "\n", 2;
    p.script = std::move(parsed.script);
  }
  std::string error;
  if (!options.events.empty() && !p.events.Open(options.events, error)) return err << "rollpath: " << error << "\n", 2;
  GameSession::Settings settings;
  settings.contentDir = options.content.empty() ? DefaultContentFolder() : options.content;
  settings.userDir = options.userdir.empty() ? DefaultUserFolder() : options.userdir;
  settings.seed = options.seed.value_or(settings.seed);
  settings.echo = &err;
  try {
    p.session = std::make_unique<GameSession>(settings, p.events);
  } catch (const SceneError& e) {
    return err << "rollpath: " << e.what() << "\n", 1;
  }
  const std::optional<int> first = p.session->Resolve(options.scene, error);
  if (!first) return err << "rollpath: --scene: " << error << "\n", 2;
  p.firstScene = *first;
  if (std::string problem = ScriptPlayer::Check(p.script, options.input.string(), *p.session); !problem.empty()) {
    return err << "rollpath: " << problem << "\n", 2;
  }
  return 0;
}

void Play(Run& run, ScriptPlayer& player, FrameRenderer& renderer, std::optional<long> frames) {
  Engine& engine = run.engine;
  FramePacer pacer;
  float frameTime = 1.0f / kDefaultFrameRate;
  while ((!frames || engine.time().frameCount() < *frames) && !engine.quitRequested()) {
    run.PumpEvents();
    player.ApplyFrame(engine.time().frameCount());
    if (engine.quitRequested()) break;
    engine.RunFrame(frameTime);
    renderer.Draw(engine);
    SDL_RenderPresent(run.window.renderer());
    frameTime = GameFrameTime(pacer.EndFrame(PacedFramePeriod(engine.time().targetFrameRate(), run.window.vsync())));
  }
}

}  // namespace

int RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err) {
  SdlVideo video;  // first made, last gone: the engine's outputs hold SDL devices
  Prepared prepared;
  if (const int code = Prepare(options, prepared, err); code != 0) return code;
  GameSession& session = *prepared.session;
  Engine& engine = session.engine();
  std::string error;
  std::unique_ptr<SdlWindow> window =
      video.ok ? SdlWindow::Open({{options.windowWidth, options.windowHeight}, options.fullscreen}, error) : nullptr;
  if (!window) {
    err << "rollpath: " << (video.ok ? error : std::string("cannot start SDL video: ") + SDL_GetError()) << "\n";
    return 1;
  }
  engine.log().Info("drawing with the " + window->rendererName() + " renderer" + (window->vsync() ? ", vsync" : ""));
  Run run = UseDevices(session, *window, prepared.script, options.mute);
  ScriptPlayer player(prepared.script, options.input.string(), session, prepared.events);
  if (!session.Start(prepared.firstScene)) return 1;
  bool shot = true;
  {
    FrameRenderer renderer(window->renderer());
    Play(run, player, renderer, options.frames);
    // The back buffer is undefined after presenting, so the last frame is drawn once more to be read.
    if (!options.screenshot.empty()) {
      renderer.Draw(engine);
      shot = SaveScreenshot(window->renderer(), options.screenshot, error);
    }
  }
  prepared.events.Write(engine.time().frameCount(), "quit");
  session.Save();
  if (!options.dump.empty() && !WriteDump(options.dump, engine, session.registry(), err)) return 1;
  if (!shot) return err << "rollpath: " << error << "\n", 1;
  out << "rollpath: ran " << engine.time().frameCount() << " frames in a window; scene \"" << engine.activeScene().name
      << "\" (build index " << engine.activeScene().index << ") at the end\n";
  return engine.failedLoads() > 0 ? 1 : 0;
}

}  // namespace rp
