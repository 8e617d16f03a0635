// The game in a browser page: the windowed run's frames driven by the browser's own frame loop.
#include <SDL2/SDL.h>
#include <emscripten.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string_view>
#include <vector>

#include "app/cli/run_options.h"
#include "app/runner/game_session.h"
#include "app/sdl/frame_pacing.h"
#include "app/sdl/windowed_runner.h"
#include "platform/prefs/preference_store.h"

// From web/rollpath_library.js.
extern "C" void rollpath_sync_saves();

namespace {

// Where the page puts things in the browser's file system (web/pre.js and the data file).
constexpr const char* kContentFolder = "/content";
constexpr const char* kSaveFolder = "/save";

struct Page {
  std::unique_ptr<rp::WindowedRun> run;
  double lastFrameMs = 0.0;
};
Page page;

void Frame() {
  const double now = emscripten_get_now();
  const float frameTime = rp::GameFrameTime((now - page.lastFrameMs) / 1000.0);
  page.lastFrameMs = now;
  const bool goOn = page.run->Frame(frameTime);
  // A browser may end the page at any moment, so each change is saved by the end of its frame.
  page.run->session().Save();
  std::fflush(nullptr);  // the frame's events reach the console now, not when a buffer fills
  if (goOn) return;
  emscripten_cancel_main_loop();
  page.run->Finish();
  std::fflush(nullptr);
}

rp::RunOptions PageOptions(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  rp::ParsedCommandLine parsed = rp::ParseCommandLine(args);
  if (!parsed.error.empty()) std::cerr << "rollpath: " << parsed.error << "; the page's options are ignored\n";
  rp::RunOptions options = parsed.error.empty() ? parsed.options : rp::RunOptions{};
  if (options.content.empty()) options.content = kContentFolder;
  if (options.userdir.empty()) options.userdir = kSaveFolder;
  return options;
}

}  // namespace

// Page hook: the phone's back gesture, which the game takes as the back button.
extern "C" EMSCRIPTEN_KEEPALIVE void rollpath_back() {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = SDLK_AC_BACK;
  event.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  SDL_PushEvent(&event);
}

// Page hook: writes the state dump (as --dump does) to `file`; 0 when written.
extern "C" EMSCRIPTEN_KEEPALIVE int rollpath_write_state(const char* file) {
  if (!page.run) return 1;
  rp::GameSession& session = page.run->session();
  return rp::WriteDump(file, session.engine(), session.registry(), std::cerr) ? 0 : 1;
}

int main(int argc, char** argv) {
  page.run = std::make_unique<rp::WindowedRun>(PageOptions(argc, argv), std::cout, std::cerr);
  if (!page.run->Start()) {
    const int code = page.run->Finish();
    std::fflush(nullptr);
    return code;
  }
  // Each save is copied to the browser's storage, so a closed tab keeps the progress.
  page.run->session().engine().prefs().SetSaveListener(rollpath_sync_saves);
  page.lastFrameMs = emscripten_get_now() - 1000.0 / rp::kDefaultFrameRate;
  // Zero: the browser's display rate, as vsync paces the desktop window.
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
