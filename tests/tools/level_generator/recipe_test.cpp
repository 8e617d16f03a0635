/*
 * Checks both directions between a recipe and its option text: idea names read from a list, and a
 * whole recipe written back as options.
 */
#include "tools/level_generator/recipe.h"

#include <gtest/gtest.h>

namespace rp::levelgen {
namespace {

TEST(Recipe, IdeasAreReadFromAListAndAnUnknownOneIsNamed) {
  std::set<std::string> ideas;
  std::string error;
  EXPECT_TRUE(ParseIdeas("coins,sweepers", ideas, error));
  EXPECT_EQ(ideas, (std::set<std::string>{"coins", "sweepers"}));
  EXPECT_FALSE(ParseIdeas("coins,lava", ideas, error));
  // The text names no option; the command line's message puts "--ideas: " before these words.
  EXPECT_EQ(error, "unknown idea \"lava\"");
}

TEST(Recipe, ItsOptionsAreTheCommandLineThatMakesItAgain) {
  Recipe recipe;
  recipe.number = 12;
  recipe.seed = 1212;
  // One eighth is exact in binary, so the printed digits don't depend on rounding.
  recipe.difficulty = 0.125f;
  recipe.ideas = {"gates", "loops"};
  EXPECT_EQ(RecipeOptions(recipe), "--number 12 --seed 1212 --difficulty 0.125 --ideas gates,loops");
}

}  // namespace
}  // namespace rp::levelgen
