/*
 * Drives the headless runner from command line to exit code and checks what a run leaves behind:
 * its error text, event log, dump and saved preferences. HeadlessRun puts a run's files in one
 * temporary folder, and its Go method builds the arguments, parses them, runs the game and keeps
 * the result, which the tests then read. A second Go on the same object finds the user folder as
 * the first one left it, while separate objects share nothing. The tests cover normal play,
 * repeatability, refused input, broken content and records that cannot be written.
 */
#include "app/runner/headless_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "platform/scene_io/describe.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::TempFolder;

// One headless run of the shipped content in a folder of its own.
struct HeadlessRun {
  TempFolder folder;
  std::string out, err;
  int exitCode = -1;
  // Handed to RunHeadless by Go, so a test that wants another ending must set it before the call.
  RunEnd end = RunEnd::TearDown;

  // Runs the game once with the folder's default paths first and the test's own arguments last. A
  // test can therefore name an option again, as with "--events /dev/full", and count on the later
  // value winning. An empty script passes no --input at all; such a run needs --frames to end,
  // unless it is expected to fail at the start.
  int Go(std::vector<std::string> args, const std::string& script = "") {
    if (!script.empty()) folder.Write("script.txt", script);
    std::vector<std::string> all = {"--headless",
                                    "--userdir",
                                    (folder.path() / "user").string(),
                                    "--events",
                                    (folder.path() / "events.jsonl").string(),
                                    "--dump",
                                    (folder.path() / "dump.json").string()};
    if (!script.empty()) all.insert(all.end(), {"--input", (folder.path() / "script.txt").string()});
    all.insert(all.end(), args.begin(), args.end());
    // The views point into the strings of `all`, so the list must be complete by now: a later
    // insert could move the strings and leave the views dangling.
    std::vector<std::string_view> views(all.begin(), all.end());
    const ParsedCommandLine parsed = ParseCommandLine(views);
    // An ASSERT cannot be used here because Go returns a value. Refused input in these tests has
    // to pass the parser and be turned down by RunHeadless, whose message ends up in `err`.
    EXPECT_EQ(parsed.error, "");
    std::ostringstream o, e;
    exitCode = RunHeadless(parsed.options, o, e, end);
    out = o.str();
    err = e.str();
    return exitCode;
  }
  std::string Events() const { return folder.Read("events.jsonl"); }
  Json Dump() const { return Json::parse(folder.Read("dump.json")); }
  // The result points into `dump`, so the caller must keep that value in a variable for as long as
  // it uses the pointer. If several objects share a path the first one is returned, and if none
  // has it, null.
  const Json* Object(const Json& dump, const std::string& path) const {
    for (const auto& o : dump["objects"]) {
      if (o["path"] == path) return &o;
    }
    return nullptr;
  }
};

// Each line starts with the frame it acts on. The hold lasts from frame 160 to 220, which is 60
// frames or one second, so a ball at speed 6 covers 6.0 units.
const char* kRollScript = R"(# close the daily rewards, play, wait out the start delay, then hold for a second
1 press CloseButton
2 press PlayButton
160 down
220 up
230 call GameManager.ResetLevelProgress
250 quit
)";

TEST(HeadlessRunner, PlaysAScriptAndReportsScenesLogsAndTheFinalState) {
  HeadlessRun run;
  ASSERT_EQ(run.Go({"--scene", "Level 2"}, kRollScript), 0) << run.err;
  const std::string events = run.Events();
  EXPECT_NE(events.find(R"({"frame":0,"kind":"scene","index":2,"name":"Level 2"})"), std::string::npos) << events;
  EXPECT_NE(events.find(R"({"frame":230,"kind":"log","level":"info","text":"Game reset"})"), std::string::npos);
  EXPECT_NE(events.find(R"({"frame":250,"kind":"quit"})"), std::string::npos);
  const Json dump = run.Dump();
  EXPECT_EQ(dump["frame"], 250);
  EXPECT_EQ(dump["scene"]["index"], 2);
  EXPECT_EQ(dump["prefs"]["CurrentIndex"], 2);
  EXPECT_EQ(dump["prefs"]["HighestIndex"], 1);
  const Json* ball = run.Object(dump, "Ball");
  ASSERT_NE(ball, nullptr);
  const Json& fields = (*ball)["components"][0]["fields"];
  EXPECT_NEAR(fields["distanceTravelled"].get<double>(), 6.0, 0.01) << "60 frames at speed 6";
  EXPECT_EQ(fields["isMoving"], false);
  EXPECT_EQ(fields["trackPath"], "Track");
}

// The comparison is byte for byte, so a clock time or the run's own folder path in either file
// would make it fail, as the two runs use different folders.
TEST(HeadlessRunner, TheSameScriptGivesByteIdenticalEventsAndDumps) {
  HeadlessRun first, second;
  ASSERT_EQ(first.Go({"--scene", "1", "--seed", "7"}, kRollScript), 0);
  ASSERT_EQ(second.Go({"--scene", "1", "--seed", "7"}, kRollScript), 0);
  EXPECT_EQ(first.Events(), second.Events());
  EXPECT_EQ(first.folder.Read("dump.json"), second.folder.Read("dump.json"));
}

// The game's own process leaves its last run for the exit to drop: everything must be written by then.
TEST(HeadlessRunner, ARunLeftToTheProcessEndHasWrittenWhatARunTakenApartWrites) {
  HeadlessRun apart, left;
  left.end = RunEnd::LeaveToExit;
  ASSERT_EQ(apart.Go({"--scene", "1", "--seed", "7"}, kRollScript), 0) << apart.err;
  ASSERT_EQ(left.Go({"--scene", "1", "--seed", "7"}, kRollScript), 0) << left.err;
  EXPECT_EQ(left.out, apart.out);
  EXPECT_EQ(left.Events(), apart.Events());
  // Two logs cut short at the same place would still compare equal, so the last event is looked
  // for as well.
  EXPECT_NE(left.Events().find(R"({"frame":250,"kind":"quit"})"), std::string::npos);
  EXPECT_EQ(left.folder.Read("dump.json"), apart.folder.Read("dump.json"));
  EXPECT_EQ(left.folder.Read("user/prefs.json"), apart.folder.Read("user/prefs.json"));
}

// Without --scene the run starts at build index 0, and with an empty user folder there is no
// stored progress to choose a later level.
TEST(HeadlessRunner, LoadingSceneTakesAFreshInstallToTheFirstLevel) {
  HeadlessRun run;
  ASSERT_EQ(run.Go({"--frames", "240"}), 0) << run.err;
  const std::string events = run.Events();
  EXPECT_NE(events.find(R"("kind":"scene","index":0,"name":"Loading")"), std::string::npos);
  EXPECT_NE(events.find(R"("kind":"haptic","pattern":"LightImpact")"), std::string::npos);
  EXPECT_NE(events.find(R"("kind":"scene","index":1,"name":"Level 1")"), std::string::npos);
  EXPECT_EQ(run.Dump()["scene"]["index"], 1);
}

TEST(HeadlessRunner, BadInputGetsAClearAnswerBeforeTheRun) {
  struct Case {
    std::vector<std::string> args;
    std::string script;
    int exitCode;
    std::string message;
  };
  // Bad arguments and scripts end with 2, unreadable content with 1. The index 99999999999 does
  // not fit in 32 bits and must be quoted back whole, not wrapped to some other number.
  const std::vector<Case> cases = {
      {{"--scene", "Nowhere"}, "", 2, "--scene: no scene named \"Nowhere\""},
      {{"--scene", "420"}, "", 2, "--scene: build index 420 is not in the build list"},
      {{}, "0 down\n5 jump\n", 2, "script.txt:2:"},
      {{}, "0 call BallController.Fly\n", 2, "script.txt:1: BallController has no operation \"Fly\""},
      {{}, "0 set Nope.x 1\n", 2, "script.txt:1: unknown component type \"Nope\""},
      {{}, "0 load 420\n", 2, "script.txt:1: build index 420 is not in the build list"},
      {{}, "0 load 99999999999\n", 2, "script.txt:1: build index 99999999999 is not in the build list"},
      {{"--content", "/nonexistent"}, "", 1, "build.json: cannot open the file"},
      {{"--record", "session.txt"}, "", 2, "--record needs a window"},
  };
  for (const Case& c : cases) {
    HeadlessRun run;
    EXPECT_EQ(run.Go(c.args, c.script), c.exitCode) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(HeadlessRunner, ABrokenBuildListIsReportedAsAnErrorLikeABrokenSceneFile) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"scenes\": [", "build.json: not valid JSON"},
      {"{\"scenes\": []}", "build.json at /scenes: the build list is empty"},
  };
  for (const auto& [list, message] : cases) {
    HeadlessRun run;
    TempFolder content;
    content.Write("build.json", list);
    EXPECT_EQ(run.Go({"--content", content.path().string()}), 1) << list;
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed ahead of this message.
    EXPECT_EQ(run.err.rfind("rollpath: error: " + message, 0), 0u) << run.err;
  }
}

TEST(HeadlessRunner, ABrokenLevelFileFailsTheRunButKeepsTheLevelBeforeIt) {
  HeadlessRun run;
  TempFolder content;
  // The shipped content is copied whole so that level 2 is the only broken part and level 1 still
  // loads.
  std::filesystem::copy(std::string(ROLLPATH_SOURCE_DIR) + "/content", content.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  content.Write("scenes/level_2.json", R"({"objects": [{"name": "Ball", "components": [{"type": "BallController",
      "fields": {"NormalSpeed": "fast"}}]}]})");
  EXPECT_EQ(run.Go({"--content", content.path().string(), "--scene", "1"}, "5 load 2\n10 quit\n"), 1);
  EXPECT_NE(run.Events().find("scenes/level_2.json at /objects/0/components/0/fields/NormalSpeed: expected a number"),
            std::string::npos)
      << run.Events();
  EXPECT_EQ(run.Dump()["scene"]["index"], 1);
}

TEST(HeadlessRunner, ADamagedPreferenceFileIsReportedSetAsideAndProgressIsNotLost) {
  HeadlessRun run;
  run.folder.Write("user/prefs.json", "{\"Coins\": 12, \"HighestIndex\": 3}");
  // This run has to come before the damage: once the file is overwritten, the values 12 and 3 can
  // come only from what this run kept.
  ASSERT_EQ(run.Go({"--scene", "1", "--frames", "2"}), 0);
  run.folder.Write("user/prefs.json", "{\"Coins\": 1");
  ASSERT_EQ(run.Go({"--scene", "1", "--frames", "2"}), 0);
  EXPECT_NE(run.Events().find("prefs.json"), std::string::npos) << run.Events();
  EXPECT_EQ(run.folder.Read("user/prefs.json.damaged"), "{\"Coins\": 1");
  EXPECT_EQ(run.Dump()["prefs"]["Coins"], 12) << "the last good copy was used";
  EXPECT_EQ(run.Dump()["prefs"]["HighestIndex"], 3);
}

TEST(HeadlessRunner, TheMeterTestScenesWorkThroughTheirButtons) {
  HeadlessRun run;
  ASSERT_EQ(run.Go({"--scene", "sc 1"}, "1 press VisitButton\n2 press Sc2Button\n31 quit\n"), 0) << run.err;
  EXPECT_EQ(run.Events().find(R"("kind":"error")"), std::string::npos) << run.Events();
  const Json dump = run.Dump();
  EXPECT_EQ(dump["scene"]["name"], "sc 2");
  // Counted in a loop because Object would return the first match and hide a second tester.
  int testers = 0;
  double fill = -1;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "SlideTester") continue;
    ++testers;
    fill = o["components"][0]["fields"]["VisitPickUp"].get<double>();
  }
  EXPECT_EQ(testers, 1) << "the tester survives and the new scene's copy removed itself";
  // The tolerance of 0.03 is a little under two frames' drain of 1/60 each, so being one step off
  // still passes.
  EXPECT_NEAR(fill, 5.0 - 0.5, 0.03) << "30 frames of 1/60 s drain 0.5, one physics step at a time";
}

TEST(HeadlessRunner, ARunThatCouldNotKeepItsRecordsEndsWithAnErrorThatSaysSo) {
  struct Case {
    const char* name;
    // Prepares the run's folder and returns the extra arguments, so it must be called before Go on
    // that same run.
    std::function<std::vector<std::string>(HeadlessRun&)> setUp;
    int exitCode;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"user folder is a file",
       [](HeadlessRun& run) {
         const auto file = run.folder.Write("taken", "x");
         return std::vector<std::string>{"--userdir", file.string()};
       },
       2, "--userdir "},
      {"saves fail all run long",
       [](HeadlessRun& run) {
         // Writing a file below it makes prefs.json.tmp a folder, which cannot be opened as a file
         // to write to.
         run.folder.Write("user/prefs.json.tmp/inside", "x");
         return std::vector<std::string>{};
       },
       1, "progress could not be saved to "},
      {"event log on a full disk",
       [](HeadlessRun&) {
         // On Linux this device opens normally and fails each write as if the disk were full, so
         // the error shows only when data is really written out.
         return std::vector<std::string>{"--events", "/dev/full"};
       },
       1, "the event log /dev/full could not be written completely"},
      {"dump on a full disk",
       [](HeadlessRun&) {
         return std::vector<std::string>{"--dump", "/dev/full"};
       },
       1, "the dump /dev/full could not be written completely"},
  };
  for (const Case& c : cases) {
    HeadlessRun run;
    std::vector<std::string> args = c.setUp(run);
    args.insert(args.end(), {"--scene", "1", "--frames", "3"});
    EXPECT_EQ(run.Go(args), c.exitCode) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
  }
}

TEST(HeadlessRunner, AStoredHighestLevelBeyondTheBuildListLoadsTheHighestThereIsOnce) {
  HeadlessRun run;
  run.folder.Write("user/prefs.json", R"({"HighestIndex": 400})");
  ASSERT_EQ(run.Go({"--frames", "300"}), 0) << run.err;
  const std::string events = run.Events();
  auto count = [](const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  // The log text is stored as a JSON string, so the quote after HighestIndex has a backslash
  // before it in the file.
  EXPECT_EQ(count(events, "\"HighestIndex\\\" 400 is not in the build list"), 1u) << events;
  // Keeps the log up to the second scene event: the inner search finds the first one, and adding 1
  // starts the outer search just past it. Without a second scene event the whole log is kept.
  const std::string loading =
      events.substr(0, events.find(R"("kind":"scene","index":)", events.find(R"("kind":"scene")") + 1));
  EXPECT_EQ(count(loading, R"("pattern":"LightImpact")"), 1u) << "one haptic on the loading screen, not one a frame";
  const Json dump = run.Dump();
  EXPECT_EQ(dump["scene"]["name"], "Level 45") << "the last level, not a development scene after The End";
  EXPECT_EQ(dump["prefs"]["HighestIndex"], 400) << "the stored value is kept";
}

}  // namespace
}  // namespace rp
