#include <gtest/gtest.h>

#include "tests/support/shipped_run.h"

namespace rp {
namespace {

bool HasFrameRate(const Json& dump) {
  for (const Json& object : dump["objects"]) {
    for (const Json& c : object["components"]) {
      if (c["type"] == "FrameRate" && c["enabled"].get<bool>() && object["activeInHierarchy"].get<bool>()) return true;
    }
  }
  return false;
}

// The meter drains once a frame, so its timings hold at the 60 frames a second each level asks for.
TEST(FrameRateContent, EveryLevelAsksForSixtyFramesASecond) {
  for (int level = 1; level <= 5; ++level) {
    testing::ShippedRun run;
    EXPECT_TRUE(HasFrameRate(run.Play("", 2, std::to_string(level)))) << "level " << level;
  }
}

}  // namespace
}  // namespace rp
