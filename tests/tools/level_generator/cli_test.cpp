/*
 * Runs the level generator's command line inside the test process, with string streams standing in
 * for the console. Generate turns one argument list into an exit code and two texts, and the tests
 * compare those. A good run gives 0 with its result on the output stream; a bad option gives 2
 * with a message on the error stream.
 */
#include "tools/level_generator/cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "tools/level_generator/recipe.h"

namespace rp::levelgen {
namespace {

struct GeneratorRun {
  // Starts at a value that no test expects, so it can't pass for a real result.
  int code = -1;
  std::string out, err;
};

GeneratorRun Generate(std::vector<std::string_view> args) {
  std::ostringstream out, err;
  GeneratorRun run;
  run.code = RunGenerator(args, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

TEST(GeneratorCommandLine, HelpListsEveryIdeaAndALevelGoesToStandardOutput) {
  const GeneratorRun help = Generate({"--help"});
  EXPECT_EQ(help.code, 0);
  for (const Idea& idea : KnownIdeas()) EXPECT_NE(help.out.find(idea.name), std::string::npos) << idea.name;
  const GeneratorRun level = Generate({"--seed", "3", "--difficulty", "0.5", "--ideas", "gates"});
  EXPECT_EQ(level.code, 0) << level.err;
  EXPECT_NE(level.out.find("\"SimpleRotator\""), std::string::npos);
  // The options are found inside the level's own text, so a level file tells how to make it again.
  EXPECT_NE(level.out.find("--seed 3 --difficulty 0.5 --ideas gates"), std::string::npos);
}

TEST(GeneratorCommandLine, BadOptionsAreNamedWithExitCodeTwo) {
  struct Case {
    std::vector<std::string_view> args;
    const char* says;
  };
  // "nan" has its own case because it compares false with both bounds, so a check for "below 0 or
  // above 1" would let it through.
  const Case cases[] = {
      {{"--difficulty", "1.5"}, "--difficulty: expected a number from 0 to 1"},
      {{"--difficulty", "nan"}, "--difficulty: expected a number from 0 to 1"},
      {{"--seed", "-1"}, "--seed: expected a whole number from 0"},
      {{"--number", "0"}, "--number: expected a level number from 1"},
      {{"--ideas", "coins,lava"}, "--ideas: unknown idea \"lava\""},
      {{"--seed"}, "missing value for --seed"},
      {{"--script", "x.txt"}, "--script needs --out"},
      {{"--colour", "red"}, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    const GeneratorRun run = Generate(c.args);
    EXPECT_EQ(run.code, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace rp::levelgen
