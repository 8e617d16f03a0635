/*
 * Tests the parts of the windowed app that need no open window: fitting the window to the display,
 * frame timing, controller rumble and the window's command-line options. The tests share no state.
 * Three of them walk a table or a range of inputs with EXPECT checks, so a bad row is reported
 * with its input and the remaining rows still run.
 */
#include "app/sdl/sdl_window.h"

#include <gtest/gtest.h>

#include "app/cli/run_options.h"
#include "app/sdl/frame_pacing.h"
#include "app/sdl/sdl_haptics.h"

namespace rp {
namespace {

TEST(SdlWindow, TheDefaultSizeShrinksToFitTheDisplayKeepingItsShape) {
  struct Case {
    glm::ivec2 wanted, usable, expected;
  };
  // A window that fits is left alone; otherwise both sides shrink by the tighter ratio. On
  // 1280x720 that is 720/800 = 0.9, giving 405x720; on 400x2000 it is 400/450, and 800 * 400/450 =
  // 711.1 becomes 711.
  const Case cases[] = {
      {{450, 800}, {1920, 1040}, {450, 800}},
      {{450, 800}, {1280, 720}, {405, 720}},
      {{450, 800}, {400, 2000}, {400, 711}},
      {{450, 800}, {0, 0}, {450, 800}},  // display unknown
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitWindowToDisplay(c.wanted, c.usable), c.expected) << c.usable.x << "x" << c.usable.y;
  }
}

TEST(FramePacing, TheLoopWaitsUnlessVsyncDoesAndAStallIsClamped) {
  struct Case {
    int target;
    bool vsync;
    double period;
  };
  // A period of 0 means the loop does not wait itself. That holds only for target -1 with vsync
  // on; an explicit 30 sets the period even then, and 0 without vsync falls back to 60 like -1.
  const Case cases[] = {
      {-1, true, 0.0}, {-1, false, 1.0 / 60}, {30, true, 1.0 / 30}, {120, false, 1.0 / 120}, {0, false, 1.0 / 60}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(PacedFramePeriod(c.target, c.vsync), c.period) << c.target << " " << c.vsync;
  EXPECT_FLOAT_EQ(GameFrameTime(1.0 / 60), 1.0f / 60);
  EXPECT_FLOAT_EQ(GameFrameTime(2.5), kMaxFrameTime) << "a dragged window does not fling the ball";
  EXPECT_FLOAT_EQ(GameFrameTime(-0.01), 0.0f);
}

TEST(SdlHaptics, EveryPatternRumblesByItsOwnStrengthAndLength) {
  // Relies on the patterns counting up from 0 with None after them; a pattern placed behind None
  // would go untested.
  for (int p = 0; p < static_cast<int>(HapticPattern::None); ++p) {
    const Rumble r = RumbleOf(static_cast<HapticPattern>(p));
    const auto name = HapticPatternName(static_cast<HapticPattern>(p));
    EXPECT_GT(r.milliseconds, 0u) << name;
    // Either motor may be still, as long as the stronger one runs.
    EXPECT_GT(std::max(r.low, r.high), 0.0f) << name;
    EXPECT_LE(std::max(r.low, r.high), 1.0f) << name;
  }
  EXPECT_EQ(RumbleOf(HapticPattern::None).milliseconds, 0u);
  const Rumble light = RumbleOf(HapticPattern::LightImpact), medium = RumbleOf(HapticPattern::MediumImpact),
               heavy = RumbleOf(HapticPattern::HeavyImpact);
  EXPECT_LT(light.low, medium.low);
  EXPECT_LT(medium.low, heavy.low);
}

TEST(SdlHaptics, WithNothingConnectedPlayingFeelsNothingAndFailsNothing) {
  SdlHaptics haptics;
  EXPECT_EQ(haptics.controllerCount(), 0u);
  haptics.Play(HapticPattern::HeavyImpact, {});
  // No controller was ever opened under id 42, yet the event still counts as handled and the count
  // must stay at 0.
  SDL_Event unplugged{};
  unplugged.cdevice.type = SDL_CONTROLLERDEVICEREMOVED;
  unplugged.cdevice.which = 42;
  EXPECT_TRUE(haptics.Handle(unplugged));
  EXPECT_EQ(haptics.controllerCount(), 0u);
}

TEST(RunOptions, WindowOptions) {
  struct Case {
    std::vector<std::string_view> args;
    int width, height;
    bool fullscreen, mute;
    std::string error;
  };
  // A size of 0 by 0 means none was asked for, and a later --windowed cancels --fullscreen. 20
  // parses but lies below 100, while 99999999999 does not fit 32 bits and so gets the "whole
  // pixels" message instead of the range one.
  const Case cases[] = {
      {{"--size", "450x800"}, 450, 800, false, false, ""},
      {{"--size=1080x1920", "--fullscreen"}, 1080, 1920, true, false, ""},
      {{"--fullscreen", "--windowed", "--mute"}, 0, 0, false, true, ""},
      {{"--size", "450"}, 0, 0, false, false, "--size: \"450\" is not WIDTHxHEIGHT in whole pixels"},
      {{"--size", "x800"}, 0, 0, false, false, "--size: \"x800\" is not WIDTHxHEIGHT in whole pixels"},
      {{"--size", "-4x800"}, 0, 0, false, false, "--size: \"-4x800\" is not WIDTHxHEIGHT in whole pixels"},
      {{"--size", "20x800"}, 0, 0, false, false, "--size: \"20x800\" has a side outside 100 to 8192"},
      {{"--size", "450x99999999999"},
       0,
       0,
       false,
       false,
       "--size: \"450x99999999999\" is not WIDTHxHEIGHT in whole pixels"},
      {{"--mute=yes"}, 0, 0, false, false, "--mute takes no value"},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = ParseCommandLine(c.args);
    EXPECT_EQ(parsed.error, c.error) << c.args[0];
    // Options are not compared after an error, so the numbers in the failing rows are only
    // fillers.
    if (!c.error.empty()) continue;
    EXPECT_EQ(parsed.options.windowWidth, c.width) << c.args[0];
    EXPECT_EQ(parsed.options.windowHeight, c.height) << c.args[0];
    EXPECT_EQ(parsed.options.fullscreen, c.fullscreen) << c.args[0];
    EXPECT_EQ(parsed.options.mute, c.mute) << c.args[0];
  }
}

}  // namespace
}  // namespace rp
