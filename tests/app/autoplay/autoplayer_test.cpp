/*
 * Runs the autoplayer on copies of level 1 that carry one extra obstacle, and checks how it copes.
 * A LevelCopy prepares the content folder; HoldingThroughDies replays a fixed script on it to show
 * that the obstacle stops a ball that keeps rolling, and PlayLevel then lets the bot try the same
 * folder. The last two tests build a GameSession themselves and step it frame by frame, because
 * they look at what happens during and after the run rather than at a LevelResult.
 */
#include "app/autoplay/autoplayer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/autoplay/level_runs.h"
#include "app/runner/game_session.h"
#include "app/runner/headless_runner.h"
#include "tests/support/shipped_run.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(ROLLPATH_SOURCE_DIR) / "content";

// Level 1 alone in its build list, with one more object on it.
class LevelCopy {
 public:
  explicit LevelCopy(const Json& extra) {
    std::filesystem::copy(kShipped, folder_.path(), std::filesystem::copy_options::recursive);
    // With the list cut to one level, level 1 has index 0, which is the number the script run and
    // PlayLevel are given.
    folder_.Write("build.json", R"({"scenes": [{"name": "Level 1", "file": "scenes/level_1.json"}]})");
    Json scene = Json::parse(folder_.Read("scenes/level_1.json"));
    scene["objects"].push_back(extra);
    folder_.Write("scenes/level_1.json", scene.dump(1));
  }
  const std::filesystem::path& path() const { return folder_.path(); }

  // Holds the finger down from the start of play, as a player who never stops would; true when the
  // game-over screen is up soon after the ball has come past the obstacle.
  bool HoldingThroughDies() const {
    // No line lifts the finger again, so the touch that starts at frame 160 lasts until the run
    // stops at frame 700.
    folder_.Write("hold.txt", "1 press CloseButton\n2 press PlayButton\n160 down\n");
    const std::vector<std::string> args = {"--headless",
                                           "--scene",
                                           "0",
                                           "--frames",
                                           "700",
                                           "--content",
                                           path().string(),
                                           "--input",
                                           (path() / "hold.txt").string(),
                                           "--dump",
                                           (path() / "dump.json").string(),
                                           "--userdir",
                                           (path() / "user").string()};
    // The views point into the strings of args, so args has to stay alive and unchanged until
    // RunHeadless returns.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out, err;
    EXPECT_EQ(RunHeadless(ParseCommandLine(views).options, out, err), 0) << err.str();
    const Json dump = Json::parse(folder_.Read("dump.json"));
    const Json* over = testing::DumpedObject(dump, "GameRoot/UI/EndGameUI");
    // A dump without the game-over screen counts as not having died.
    return over && (*over)["active"].get<bool>();
  }

 private:
  testing::TempFolder folder_;
};

// The obstacles of the shipped level 1, as the bot sorts them.
ObstacleKinds ShippedKinds() {
  EventLog noLog;
  GameSession session({kShipped, {}, 0x5eed, nullptr}, noLog);
  // The shipped build list has level 1 at index 1, unlike a LevelCopy's list, where it is 0.
  EXPECT_TRUE(session.Start(1));
  return HazardForecast(session.engine(), session.registry()).Kinds();
}

// An arm that turns about a post beside the track and sweeps across it.
Json Sweeper(float degreesPerSecond) {
  // The rotator sits on the parent while the tag and the trigger sit on the child, so the
  // obstacle's motion comes from above it. The arm's centre is 2 units from the post, at x 3.6
  // before any turn, and swings round the post at that distance.
  return Json::parse(R"({"name": "Sweeper", "position": [5.6, 0, 30],
    "components": [{"type": "SimpleRotator", "fields": {"speed": )" +
                     std::to_string(degreesPerSecond) + R"(}}],
    "children": [{"name": "Arm", "tag": "Obstacle", "position": [-2, 0.5, 0], "scale": [4, 1, 0.4],
      "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}},
                     {"type": "MeshRenderer", "fields": {"mesh": "box", "sharedMaterial": "materials/obstacle.json"}}]}]})");
}

// A block that slides slowly across the track and is on it when a ball held through arrives.
Json Slider() {
  return Json::parse(R"({"name": "Slider", "tag": "Obstacle", "position": [-1.5, 0.5, 30], "scale": [3, 1, 1],
    "components": [{"type": "PlatformMovement", "fields": {"DoesMove": true, "MoveX": 0.5}},
                   {"type": "BoxCollider", "fields": {"isTrigger": true}},
                   {"type": "MeshRenderer", "fields": {"mesh": "box", "sharedMaterial": "materials/obstacle.json"}}]})");
}

// A wall across the track that never moves.
Json Wall() {
  // The trigger is 8 wide about x 2.5, so it reaches from -1.5 to 6.5. It has no renderer, so
  // nothing is drawn for it.
  return Json::parse(R"({"name": "Blocker", "tag": "Obstacle", "position": [2.5, 0, 30],
    "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [8, 2, 0.4]}}]})");
}

TEST(Autoplayer, WaitsForASlidingBlockThatKillsABallHeldThrough) {
  const LevelCopy level(Slider());
  // Asserted first because a win proves nothing about waiting unless the block really kills a ball
  // that rolls on.
  ASSERT_TRUE(level.HoldingThroughDies()) << "the block must be in the way of a ball that never stops";
  // The third argument is the finger's delay in seconds: none here, 0.5 in the late-finger test.
  const LevelResult result = PlayLevel(level.path(), 0, 0.0f, 60);
  EXPECT_TRUE(result.won) << result.outcome;
  // Counts are compared with the shipped level's own, so obstacles added to level 1 later do not
  // break this test.
  EXPECT_EQ(result.kinds.sliding, ShippedKinds().sliding + 1);
  EXPECT_EQ(result.kinds.total, ShippedKinds().total + 1);
}

TEST(Autoplayer, TimesItsRollPastATurningArm) {
  const LevelCopy level(Sweeper(120));
  ASSERT_TRUE(level.HoldingThroughDies()) << "the arm must sweep a ball that never stops";
  const LevelResult result = PlayLevel(level.path(), 0, 0.0f, 60);
  EXPECT_TRUE(result.won) << result.outcome;
  EXPECT_EQ(result.kinds.turning, ShippedKinds().turning + 1);
}

TEST(Autoplayer, NamesTheLevelAndFrameWhereTheBallGotStuck) {
  const LevelCopy level(Wall());
  const LevelResult result = PlayLevel(level.path(), 0, 0.0f, 60);
  EXPECT_FALSE(result.won);
  // Only the wording around the numbers is pinned; the frame and the distance may change when the
  // level or the physics does.
  EXPECT_NE(result.outcome.find("the ball got stuck in Level 1 at frame "), std::string::npos) << result.outcome;
  EXPECT_NE(result.outcome.find("units along the track"), std::string::npos) << result.outcome;
}

TEST(Autoplayer, AFingerHalfASecondLaterThanItPlansRunsIntoTheBlockItWaitsForOnTime) {
  // This is the block that the bot gets past with no delay, so the half second is the only
  // difference between the two runs.
  const LevelCopy level(Slider());
  const LevelResult late = PlayLevel(level.path(), 0, 0.5f, 60);
  EXPECT_FALSE(late.won) << late.outcome;
  // The cause is checked too, since a ball that got stuck would also count as not won.
  EXPECT_NE(late.outcome.find("the ball died in Level 1 at frame "), std::string::npos) << late.outcome;
}

TEST(Autoplayer, PlayingOnForSomeoneToWatchItCollectsTheRewardAndTakesTheNextLevel) {
  const LevelCopy level(Slider());
  // The temporary stream closes at the end of this statement, so the two-level list is on disk
  // before the session below is started.
  std::ofstream(level.path() / "build.json") << R"({"scenes": [{"name": "Level 1", "file": "scenes/level_1.json"},
                        {"name": "Level 2", "file": "scenes/level_2.json"}]})";
  EventLog noLog;
  GameSession session({level.path(), {}, 0x5eed, nullptr}, noLog);
  AutoplayPace pace;
  pace.attract = true;
  session.engine().SetInputSource(std::make_unique<Autoplayer>(session.engine(), session.registry(), pace));
  ASSERT_TRUE(session.Start(0));
  // Stops as soon as the scene changes, or after 3000 frames, which is 50 seconds at 60 frames a
  // second; running out of frames shows up in the check below.
  while (session.engine().time().frameCount() < 3000 && session.engine().activeScene().name == "Level 1") {
    session.engine().RunFrame(1.0f / 60.0f);
  }
  EXPECT_EQ(session.engine().activeScene().name, "Level 2") << "only the level-complete screen's button leads on";
}

// The bot's finger as the game sees it: when touch 0 begins and ends.
class FingerWatch : public InputSource {
 public:
  explicit FingerWatch(std::unique_ptr<Autoplayer> bot) : bot_(std::move(bot)) {}
  void Poll(long frame, Input& input) override {
    // The bot goes first, so the touch read afterwards is the one it made for this same frame.
    bot_->Poll(frame, input);
    if (input.TouchCount() == 0) return;
    const TouchPhase phase = input.GetTouch(0).phase;
    if (phase == TouchPhase::Began) downs.push_back(frame);
    if (phase == TouchPhase::Ended) ups.push_back(frame);
  }
  const Autoplayer& bot() const { return *bot_; }
  std::vector<long> downs, ups;

 private:
  std::unique_ptr<Autoplayer> bot_;
};

TEST(Autoplayer, TouchesNoSoonerThanItsReactionAndChangesItsMindAtMostEveryFiftyMilliseconds) {
  const LevelCopy level(Slider());
  EventLog noLog;
  GameSession session({level.path(), {}, 0x5eed, nullptr}, noLog);
  auto watch =
      std::make_unique<FingerWatch>(std::make_unique<Autoplayer>(session.engine(), session.registry(), AutoplayPace{}));
  // Moving the pointer into the engine hands over ownership but leaves the watch where it is, so
  // this reference works as long as the engine keeps that input source.
  FingerWatch& fingers = *watch;
  session.engine().SetInputSource(std::move(watch));
  ASSERT_TRUE(session.Start(0));
  while (session.engine().time().frameCount() < 3000 && fingers.bot().outcome() == Autoplayer::Outcome::Playing) {
    session.engine().RunFrame(1.0f / 60.0f);
  }
  EXPECT_EQ(fingers.bot().outcome(), Autoplayer::Outcome::Won) << fingers.bot().Describe();
  // An assertion, not an expectation, because front() below must not be called on an empty list.
  ASSERT_GE(fingers.downs.size(), 4u) << "two taps on the menus, then a roll, a stop and a roll again";
  // At 60 frames a second, 150 ms is 0.15 * 60 = 9 frames.
  EXPECT_GE(fingers.downs.front(), 9) << "150 ms after the first frame it saw";
  for (const std::vector<long>* changes : {&fingers.downs, &fingers.ups}) {
    // Fifty milliseconds is 3 frames at this rate, the smallest gap accepted between two presses
    // in a row or two lifts in a row.
    for (size_t i = 1; i < changes->size(); ++i) EXPECT_GE((*changes)[i] - (*changes)[i - 1], 3) << (*changes)[i];
  }
}

}  // namespace
}  // namespace rp
