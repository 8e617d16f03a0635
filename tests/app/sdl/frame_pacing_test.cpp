#include "app/sdl/frame_pacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/log.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::LogCapture;

TEST(FrameRateRequest, KeepsTheLatestRateAboveZeroAndReportsOthersOnce) {
  struct Case {
    std::vector<int> requests;  // the game's request, frame by frame
    int inForce;
    int reports;
  };
  const Case cases[] = {
      {{-1, -1}, -1, 0},           // nothing asked for: the platform's default
      {{-1, 60, 60}, 60, 0},       // the game's request
      {{60, 30}, 30, 0},           // a later request replaces it
      {{60, 0, 0, 0}, 60, 1},      // 0 is reported once and ignored
      {{30, -5}, 30, 1},           // so is a negative rate
      {{0}, -1, 1},                // before any good request the default stays
      {{60, 0, -2, 120}, 120, 2},  // each bad request reported, a good one taken again
  };
  for (const Case& c : cases) {
    Log log;
    LogCapture capture(log);
    FrameRateRequest rate;
    int inForce = 0;
    for (int requested : c.requests) inForce = rate.Follow(requested, log);
    EXPECT_EQ(inForce, c.inForce) << "requests ending in " << c.requests.back();
    EXPECT_EQ(static_cast<int>(capture.lines.size()), c.reports) << "requests ending in " << c.requests.back();
    for (const auto& [level, text] : capture.lines) {
      EXPECT_EQ(level, LogLevel::Error);
      EXPECT_NE(text.find("target frame rate of"), std::string::npos) << text;
    }
  }
}

TEST(FrameRateRequest, TheRateInForceSetsTheWindowsFramePeriodAsTheGameAsked) {
  Log log;
  FrameRateRequest rate;
  EXPECT_DOUBLE_EQ(PacedFramePeriod(rate.Follow(-1, log), true), 0.0) << "vsync paces until the game asks";
  EXPECT_DOUBLE_EQ(PacedFramePeriod(rate.Follow(30, log), true), 1.0 / 30) << "paced even with vsync";
  EXPECT_DOUBLE_EQ(PacedFramePeriod(rate.Follow(0, log), true), 1.0 / 30) << "a bad request leaves it";
  EXPECT_DOUBLE_EQ(PacedFramePeriod(rate.Follow(60, log), false), 1.0 / 60);
}

}  // namespace
}  // namespace rp
