#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace rp::levelgen {

// What a generated level is made of: its number, the seed of its random choices, how hard it is
// (0 the easiest, 1 the hardest) and the ideas it is built around.
struct Recipe {
  int number = 6;
  uint64_t seed = 1;
  float difficulty = 0.0f;
  std::set<std::string> ideas;
};

// Every idea a recipe may name, with what it adds to a level.
struct Idea {
  std::string_view name;
  std::string_view adds;
};
std::span<const Idea> KnownIdeas();

// The command-line options that make this recipe again, e.g. "--number 6 --seed 6 --difficulty
// 0.05 --ideas coins,poles".
std::string RecipeOptions(const Recipe& recipe);

// Reads "a,b,c" into `ideas`; false (with `error` naming the idea) when one is unknown.
bool ParseIdeas(std::string_view list, std::set<std::string>& ideas, std::string& error);

}  // namespace rp::levelgen
