/*
 * Holds the fixed table of ideas and turns a recipe into command-line text, and an idea list back
 * into a set. ParseIdeas checks each name against the table, while RecipeOptions writes whatever
 * the set holds. Both use the same comma-separated form, so a list of known ideas survives the
 * round trip.
 */
#include "tools/level_generator/recipe.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace rp::levelgen {

namespace {

constexpr std::array kIdeas = {
    Idea{"curves", "wide bends"},
    Idea{"sbends", "S-bends, one bend straight into the other"},
    Idea{"loops", "a loop that climbs over its own start"},
    Idea{"hills", "climbs and drops"},
    Idea{"coins", "lines of coins on the track"},
    Idea{"arcs", "arcs of coins swinging across the track"},
    Idea{"poles", "poles just beside the track, for near misses"},
    Idea{"meter", "pairs of checkpoints that fill the meter, then walls only an invincible ball gets through"},
    Idea{"glass", "glass platforms in the way that an invincible ball shatters"},
    Idea{"sweepers", "arms turning beside the track (SimpleRotator)"},
    Idea{"circlers", "blocks that slide round in circles across the track (PlatformMovement)"},
    Idea{"pairs", "two sweepers close together, to be passed in one go"},
    Idea{"gates", "two arms from either side that swing shut and open again"},
    Idea{"windmills", "windmills over the track whose blades turn down through the ball's way (PlatformMovement)"},
    Idea{"slowmo", "slow-motion zones over a moving obstacle"},
};

}  // namespace

std::span<const Idea> KnownIdeas() { return kIdeas; }

std::string RecipeOptions(const Recipe& recipe) {
  char difficulty[32];
  // %.3g keeps three significant digits and no trailing zeros, so 0.05 prints as 0.05, not
  // 0.050000.
  std::snprintf(difficulty, sizeof difficulty, "%.3g", recipe.difficulty);
  std::string text = "--number " + std::to_string(recipe.number) + " --seed " + std::to_string(recipe.seed) +
                     " --difficulty " + difficulty;
  if (recipe.ideas.empty()) return text;
  text += " --ideas ";
  bool first = true;
  // The set iterates in sorted order, so poles added before coins still prints as coins,poles.
  for (const std::string& idea : recipe.ideas) {
    text += (first ? "" : ",") + idea;
    first = false;
  }
  return text;
}

// Names are added as they are read, so "coins,foo" fails with coins already in the set. An empty
// list succeeds and adds nothing.
bool ParseIdeas(std::string_view list, std::set<std::string>& ideas, std::string& error) {
  while (!list.empty()) {
    const size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    const bool known = std::any_of(kIdeas.begin(), kIdeas.end(), [&](const Idea& idea) { return idea.name == name; });
    if (!known) {
      error = "unknown idea \"" + std::string(name) + "\"";
      return false;
    }
    ideas.insert(std::string(name));
    // Without the npos test, comma + 1 would wrap to 0 and the last name would be read forever.
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
  }
  return true;
}

}  // namespace rp::levelgen
