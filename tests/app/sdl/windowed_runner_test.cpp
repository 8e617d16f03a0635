#include "app/sdl/windowed_runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/runner/headless_runner.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::TempFolder;

struct Answer {
  int exitCode;
  std::string err;
};

Answer RunWith(int (*runner)(const RunOptions&, std::ostream&, std::ostream&), std::vector<std::string> args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  const ParsedCommandLine parsed = ParseCommandLine(views);
  EXPECT_EQ(parsed.error, "");
  std::ostringstream out, err;
  const int code = runner(parsed.options, out, err);
  EXPECT_EQ(out.str(), "") << "nothing ran";
  return {code, err.str()};
}

// Both runners share the steps before the first frame, so bad input gets the same answer from
// each, and the window is not opened for it.
TEST(WindowedRunner, BadInputGetsTheHeadlessAnswerBeforeAWindowOpens) {
  TempFolder folder;
  folder.Write("bad.txt", "0 down\n5 jump\n");
  const std::string user = (folder.path() / "user").string();
  const std::vector<std::vector<std::string>> cases = {
      {"--scene", "Nowhere"},
      {"--input", (folder.path() / "bad.txt").string()},
      {"--input", (folder.path() / "missing.txt").string()},
      {"--events", (folder.path() / "no folder" / "events.jsonl").string()},
      {"--content", "/nonexistent"},
  };
  // SDL starts its video without a display to talk to; nothing is ever drawn here.
  const bool ownDriver = std::getenv("SDL_VIDEODRIVER") == nullptr;
  if (ownDriver) setenv("SDL_VIDEODRIVER", "dummy", 1);
  for (std::vector<std::string> args : cases) {
    args.insert(args.end(), {"--userdir", user, "--frames", "1"});
    const Answer windowed = RunWith(&RunWindowed, args);
    args.push_back("--headless");
    const Answer headless = RunWith(&RunHeadless, args);
    EXPECT_NE(windowed.exitCode, 0) << args[0] << " " << args[1];
    EXPECT_EQ(windowed.exitCode, headless.exitCode) << args[0] << " " << args[1];
    EXPECT_EQ(windowed.err, headless.err);
  }
  if (ownDriver) unsetenv("SDL_VIDEODRIVER");
}

// The browser's frame loop drives the run as the desktop loop does: each frame takes the time its
// caller measured (a scripted run keeps the headless frame time, so it replays the same), and the
// run ends, once, at --frames or at the script's quit.
TEST(WindowedRunner, ACallersLoopDrivesEachFrameWithItsOwnFrameTime) {
  TempFolder folder;
  folder.Write("quit.txt", "9 quit\n");
  const bool ownDriver = std::getenv("SDL_VIDEODRIVER") == nullptr;
  if (ownDriver) setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::string user = (folder.path() / "user").string();
  const std::string script = (folder.path() / "quit.txt").string();
  struct Case {
    std::vector<std::string> args;
    long frames;
    bool scripted;
  };
  for (const Case& c : {Case{{"--frames", "6"}, 6, false}, Case{{"--input", script}, 9, true}}) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--scene", "1", "--mute", "--userdir", user});
    std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    WindowedRun run(ParseCommandLine(views).options, out, err);
    ASSERT_TRUE(run.Start()) << err.str();
    const FrameTime& time = run.session().engine().time();
    float frameTime = 0.01f;
    while (run.Frame(frameTime)) {
      EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), c.scripted ? 1.0f / 60.0f : frameTime);
      frameTime += 0.005f;
    }
    EXPECT_EQ(time.frameCount(), c.frames) << args[0];
    EXPECT_FALSE(run.Frame(frameTime)) << "the run is over";
    EXPECT_EQ(time.frameCount(), c.frames);
    EXPECT_EQ(run.Finish(), 0) << err.str();
    EXPECT_EQ(run.Finish(), 0) << "finishing again changes nothing";
    EXPECT_NE(out.str().find("ran " + std::to_string(c.frames) + " frames in a window"), std::string::npos)
        << out.str();
  }
  if (ownDriver) unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace rp
