#pragma once

#include <memory>
#include <ostream>
#include <string_view>

#include "app/cli/run_options.h"
#include "app/runner/event_log.h"
#include "app/runner/game_session.h"
#include "app/script/input_script.h"

namespace rp {

// The first and last steps of a run, the same in a window and headless.

// What a run needs before its first frame.
struct PreparedRun {
  InputScript script;
  EventLog events;
  std::unique_ptr<GameSession> session;  // refers to `events`, so it is made after it and gone before it
  int firstScene = 0;
};

// Reads the script, opens the event log, makes the session, finds the --scene choice and checks
// the script against the session. Returns the exit code: 0 when all is ready, 1 for a broken build
// list, 2 for a usage or script error (each with a line on `err`).
int PrepareRun(const RunOptions& options, PreparedRun& run, std::ostream& err);

// After the last frame: the closing event, the save, the dump and the end of the event log.
// Returns 1 (with a line on `err` for each) when saves failed during the run or at its end, or the
// dump or the event log could not be written completely; else 0.
int EndRun(const RunOptions& options, PreparedRun& run, std::ostream& err);

// The closing line ("ran N frames <how>; ...") and the exit code of a run that went to its end:
// 1 when a scene load failed on the way, else 0.
int ReportRun(Engine& engine, std::string_view how, std::ostream& out);

}  // namespace rp
