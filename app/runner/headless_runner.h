#pragma once

#include <ostream>

#include "app/cli/run_options.h"

namespace rp {

// What becomes of a finished run's objects: taken apart, or left for the ending process to drop
// (the system takes its memory back at once, where freeing object by object costs a tenth of the
// start-up). A run is only left once its saves, dump and event log are written.
enum class RunEnd { TearDown, LeaveToExit };

// Runs the game without a window or audio device at a fixed frame time, playing the input script
// and writing the event log and the state dump. Returns the process exit code: 0 success,
// 1 runtime error (a broken scene file), 2 usage or script error (found before the run starts).
int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err, RunEnd end);
inline int RunHeadless(const RunOptions& options, std::ostream& out, std::ostream& err) {
  return RunHeadless(options, out, err, RunEnd::TearDown);
}

// Frames a headless run lasts when neither --frames nor the script's `quit` ends it.
inline constexpr long kDefaultHeadlessFrames = 600;
// The longest a headless run of the playing bot lasts without --frames: ten minutes of play.
inline constexpr long kAutoplayFrames = 36000;

}  // namespace rp
