#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace rp::testing {

// The input script that plays shipped level `level` to its chest as a player would: past the
// calendar, Play, and a finger that lifts before each moving obstacle and goes again when the way is
// clear (tests/content/scripts/level_N.txt).
inline std::string WinningScript(int level) {
  std::ifstream file(std::string(ROLLPATH_SOURCE_DIR) + "/tests/content/scripts/level_" + std::to_string(level) +
                     ".txt");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Past the calendar, Play and the finger held from the end of the start delay on.
inline constexpr const char* kHoldTheFinger = "1 press CloseButton\n2 press PlayButton\n160 down\n";

}  // namespace rp::testing
