#pragma once

#include <memory>
#include <ostream>

#include "app/cli/run_options.h"
#include "app/runner/game_session.h"

namespace rp {

// One run of the game in a window with sound and rumble, in three steps, so that a loop of the
// program's own and the browser's frame loop drive the same frames. A script (--input) plays as in
// a headless run, on top of the player's own input.
class WindowedRun {
 public:
  WindowedRun(const RunOptions& options, std::ostream& out, std::ostream& err);
  ~WindowedRun();
  WindowedRun(const WindowedRun&) = delete;
  WindowedRun& operator=(const WindowedRun&) = delete;

  // Opens the window and loads the first scene. False when the run cannot go on; Finish then
  // returns its exit code.
  bool Start();
  // One frame of `frameTime` seconds: the window's events, the script, the engine's frame and the
  // present. False once the run is over: the window closed, the game quit, --frames reached or the
  // script said `quit`.
  bool Frame(float frameTime);
  // Seconds a frame should last when the caller waits for itself; 0 when presenting waits.
  double FramePeriod();
  // The screenshot, the closing event, the save, the dump and the closing line. Returns the exit
  // code, as for a headless run; a display that cannot open a window is a runtime error (1).
  int Finish();

  // The running session; only after a successful Start.
  GameSession& session();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Start, frames paced to the engine's target frame rate, Finish.
int RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rp
