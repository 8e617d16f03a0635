#include "app/sdl/windowed_runner.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "app/autoplay/autoplayer.h"
#include "app/render/frame_renderer.h"
#include "app/render/screenshot.h"
#include "app/runner/run_steps.h"
#include "app/runner/script_player.h"
#include "app/sdl/frame_pacing.h"
#include "app/sdl/input_recorder.h"
#include "app/sdl/sdl_audio_output.h"
#include "app/sdl/sdl_haptics.h"
#include "app/sdl/sdl_input.h"
#include "app/sdl/sdl_window.h"
#include "platform/haptics/haptics.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/reference_screen.h"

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
    if (bot) bot->Poll(frame, input);
  }

  SdlInput device;
  std::unique_ptr<Autoplayer> bot;  // the attract mode: the playing bot's finger on top

 private:
  ScriptedTouchSource script_;
};

// Starts SDL's video and events for the run and shuts SDL down at the end.
struct SdlVideo {
  bool ok;
  SdlVideo() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");        // the mouse is handled as itself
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
Run UseDevices(GameSession& session, SdlWindow& window, const InputScript& script, const RunOptions& options) {
  Engine& engine = session.engine();
  auto input = std::make_unique<WindowInput>(engine, window.size(), TouchesOf(script));
  if (options.autoplay) {
    AutoplayPace pace;
    pace.attract = true;
    input->bot = std::make_unique<Autoplayer>(engine, session.registry(), pace);
  }
  auto haptics = std::make_unique<SdlHaptics>();
  Run run{session, engine, window, *input, *haptics};
  engine.SetInputSource(std::move(input));
  engine.haptics().SetOutput(std::move(haptics));
  engine.Service<Audio>().SetOutput(std::make_unique<SdlAudioOutput>(engine.log(), options.mute));
  // The player's calendar counts real days; headless runs keep their fixed base.
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  if (!options.calendarTime) engine.Service<RewardClock>().SetBase(std::chrono::duration<double>(sinceEpoch).count());
  return run;
}

// While saves fail the player is told on screen (a red bar across the top) and in the title, and
// the game goes on.
void ShowSaveState(Run& run, bool& shown) {
  const bool failing = run.engine.prefs().failing();
  if (failing != shown) {
    SDL_SetWindowTitle(run.window.window(), failing ? "Rollpath - progress is not being saved" : "Rollpath");
    shown = failing;
  }
  if (!failing) return;
  SDL_Renderer* renderer = run.window.renderer();
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const SDL_Rect bar{0, 0, width, std::max(6, height / 100)};
  SDL_SetRenderDrawColor(renderer, 220, 40, 40, 255);
  SDL_RenderFillRect(renderer, &bar);
}

}  // namespace

struct WindowedRun::State {
  State(const RunOptions& o, std::ostream& outStream, std::ostream& errStream)
      : options(o), out(outStream), err(errStream) {}

  RunOptions options;
  std::ostream& out;
  std::ostream& err;
  SdlVideo video;  // first made, last gone: the engine's outputs hold SDL devices
  PreparedRun prepared;
  std::unique_ptr<SdlWindow> window;
  std::optional<Run> run;
  std::unique_ptr<ScriptPlayer> player;
  std::unique_ptr<FrameRenderer> renderer;
  std::unique_ptr<InputRecorder> recorder;
  bool fixedStep = false;
  bool saveNoticeShown = false;
  FrameRateRequest rate;
  int startCode = 0;
  std::optional<int> exitCode;  // set by Finish

  int Close();

  int Open();
  bool Over() const {
    Engine& engine = run->engine;
    return (options.frames && engine.time().frameCount() >= *options.frames) || engine.quitRequested();
  }
};

int WindowedRun::State::Open() {
  if (const int code = PrepareRun(options, prepared, err); code != 0) return code;
  GameSession& session = *prepared.session;
  std::string error;
  window =
      video.ok ? SdlWindow::Open({{options.windowWidth, options.windowHeight}, options.fullscreen}, error) : nullptr;
  if (!window) {
    err << "rollpath: " << (video.ok ? error : std::string("cannot start SDL video: ") + SDL_GetError()) << "\n";
    return 1;
  }
  Engine& engine = session.engine();
  engine.log().Info("drawing with the " + window->rendererName() + " renderer" + (window->vsync() ? ", vsync" : ""));
  run.emplace(UseDevices(session, *window, prepared.script, options));
  player = std::make_unique<ScriptPlayer>(prepared.script, options.input.string(), session, prepared.events);
  // A recorded or scripted session advances by the fixed frame time of a headless run, so that it
  // replays the same there; the window still paces it in real time.
  fixedStep = !options.record.empty() || !options.input.empty();
  if (!options.record.empty()) {
    recorder = std::make_unique<InputRecorder>(engine, prepared.script);
    if (!recorder->Open(options.record, options, engine.Service<RewardClock>().base(), error)) {
      return err << "rollpath: " << error << "\n", 1;
    }
    run->input.device.backPressed = [this](const Button& button) { recorder->BackPressed(button); };
  }
  if (!session.Start(prepared.firstScene)) return 1;
  renderer = std::make_unique<FrameRenderer>(window->renderer());
  session.engine().SetRenderer(renderer.get());
  return 0;
}

WindowedRun::WindowedRun(const RunOptions& options, std::ostream& out, std::ostream& err)
    : state_(std::make_unique<State>(options, out, err)) {}

WindowedRun::~WindowedRun() {
  if (state_->renderer) state_->run->engine.SetRenderer(nullptr);
}

bool WindowedRun::Start() {
  state_->startCode = state_->Open();
  return state_->startCode == 0;
}

bool WindowedRun::Frame(float frameTime) {
  State& s = *state_;
  if (s.startCode != 0 || s.exitCode || s.Over()) return false;
  Engine& engine = s.run->engine;
  s.run->PumpEvents();
  s.player->ApplyFrame(engine.time().frameCount());
  if (engine.quitRequested()) return false;
  engine.RunFrame(s.fixedStep ? 1.0f / kDefaultFrameRate : frameTime);
  if (s.recorder) s.recorder->Capture();
  ShowSaveState(*s.run, s.saveNoticeShown);
  SDL_RenderPresent(s.window->renderer());
  return !s.Over();
}

double WindowedRun::FramePeriod() {
  Engine& engine = state_->run->engine;
  return PacedFramePeriod(state_->rate.Follow(engine.time().targetFrameRate(), engine.log()), state_->window->vsync());
}

GameSession& WindowedRun::session() { return *state_->prepared.session; }

int WindowedRun::Finish() {
  State& s = *state_;
  if (!s.exitCode) s.exitCode = s.startCode != 0 ? s.startCode : s.Close();
  return *s.exitCode;
}

int WindowedRun::State::Close() {
  Engine& engine = run->engine;
  engine.SetRenderer(nullptr);
  std::string error;
  bool shot = true;
  // The back buffer is undefined after presenting, so the last frame is drawn once more to be read.
  if (!options.screenshot.empty()) {
    renderer->Draw(engine);
    shot = SaveScreenshot(window->renderer(), options.screenshot, error);
  }
  renderer.reset();
  if (recorder && !recorder->Close(error)) return err << "rollpath: " << error << "\n", 1;
  if (const int code = EndRun(options, prepared, err); code != 0) return code;
  if (!shot) return err << "rollpath: " << error << "\n", 1;
  return ReportRun(engine, "in a window", out);
}

int RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err) {
  WindowedRun run(options, out, err);
  if (!run.Start()) return run.Finish();
  FramePacer pacer;
  float frameTime = 1.0f / kDefaultFrameRate;
  while (run.Frame(frameTime)) frameTime = GameFrameTime(pacer.EndFrame(run.FramePeriod()));
  return run.Finish();
}

}  // namespace rp
