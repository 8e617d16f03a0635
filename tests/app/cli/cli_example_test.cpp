#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/shipped_run.h"

namespace rp {
namespace {

// The first script block after the example's heading in docs/cli.md, as a reader would copy it.
std::string DocumentedExample() {
  std::ifstream file(std::string(ROLLPATH_SOURCE_DIR) + "/docs/cli.md");
  std::stringstream text;
  text << file.rdbuf();
  const std::string doc = text.str();
  const size_t example = doc.find("Example: open level 1");
  const size_t start = doc.find("```\n", example);
  const size_t end = doc.find("```", start + 4);
  if (example == std::string::npos || start == std::string::npos || end == std::string::npos) return {};
  return doc.substr(start + 4, end - start - 4);
}

float BallDistance(const Json& dump) {
  const Json* ball = testing::DumpedObject(dump, "Ball");
  if (!ball) return -1.0f;
  for (const Json& component : (*ball)["components"]) {
    if (component["type"] == "BallController") return component["fields"]["distanceTravelled"].get<float>();
  }
  return -1.0f;
}

TEST(CommandLineExample, RollsTheBallForTwoSecondsThenSendsItBackToItsCheckpoint) {
  const std::string script = DocumentedExample();
  ASSERT_NE(script.find("down"), std::string::npos) << "no example script found in docs/cli.md";
  testing::ShippedRun run;
  // Stopped the frame after the finger lifts: two seconds of rolling at the normal speed.
  const float rolled = BallDistance(run.Play(script, 281, "0"));
  EXPECT_GT(rolled, 8.0f) << "the touch did not reach the ball";
  const float back = BallDistance(run.Play(script, 400, "0"));
  EXPECT_GE(back, 0.0f);
  EXPECT_LT(back, rolled - 8.0f) << "the ball was not sent back to its checkpoint";
}

}  // namespace
}  // namespace rp
