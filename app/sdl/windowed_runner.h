#pragma once

#include <ostream>

#include "app/cli/run_options.h"

namespace rp {

// Runs the game in a window with sound and rumble, paced to the engine's target frame rate, until
// the window is closed, the game quits, --frames is reached or the script says `quit`. A script
// (--input) plays as in a headless run, on top of the player's own input. Exit codes as for a
// headless run; a display that cannot open a window is a runtime error (1).
int RunWindowed(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rp
