// Writes a level scene from a seed, a difficulty and a set of ideas, and optionally the input
// script that wins it, found by playing the level in the game.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/level_generator/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return rp::levelgen::RunGenerator(args, std::cout, std::cerr);
}
