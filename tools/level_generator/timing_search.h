#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/level_generator/level_builder.h"

namespace rp::levelgen {

// A finger's moves in a level, as the lines of an input script from the level's main menu.
struct Touch {
  long frame = 0;
  bool down = true;
  std::string note;  // a comment for the script's reader
};

struct Timing {
  bool won = false;
  std::string problem;  // why no timing was found
  std::vector<Touch> touches;
  long wonAt = 0;  // frame in which the level-complete screen came up
};

// The input script that plays the level: a heading that names the frame in which the level is
// won ("won in frame N"), past the calendar, Play, then the touches.
std::string ScriptText(const Timing& timing, const std::string& heading);

// Plays the scene `scene` of `content` headless, in the game itself, to find when to stop before
// each hazard and when to roll on so that the ball gets through it: of the waits that work it takes
// the middle of the first run, so a player has slack both ways. `scratch` holds the trial scripts
// and save folders.
Timing FindTiming(const std::filesystem::path& content, const std::string& scene, const std::vector<Hazard>& hazards,
                  const std::filesystem::path& scratch);

}  // namespace rp::levelgen
