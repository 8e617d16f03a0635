#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "app/autoplay/hazard_forecast.h"
#include "app/cli/run_options.h"

namespace rp {

// One level played by the bot from its main menu, and how much slack it left.
struct LevelResult {
  int index = 0;
  std::string name;
  bool won = false;
  std::string outcome;  // the bot's own words: "won Level 3 at frame 1234", "the ball died in ..."
  long frames = 0;
  float length = 0.0f;  // of the ball's track
  ObstacleKinds kinds;
  bool slowMotion = false;
  // The largest extra reaction time, in milliseconds, with which the bot still wins; -1 when it
  // does not win at all. `slackCapped`: it won with the largest extra time tried.
  int slackMs = -1;
  bool slackCapped = false;
};

// Plays level `index` of `contentDir` with the bot, in memory (no save folder), reacting
// `extraReactionSeconds` later than its usual pace.
LevelResult PlayLevel(const std::filesystem::path& contentDir, int index, float extraReactionSeconds, int fps);
// Plays it, then again with longer and longer reaction times to find the slack.
LevelResult MeasureLevel(const std::filesystem::path& contentDir, int index, int fps);

// `rollpath --autoplay --report FORMAT` (one level, slack measured) and `rollpath --autoplay --all`
// (every level, each in its own process). Exit code 0 when every level played was won, else 1.
int RunAutoplayReport(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace rp
