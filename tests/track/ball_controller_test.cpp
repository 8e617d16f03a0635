/*
 * Drives the ball through a small loaded level frame by frame and checks how touches, the path,
 * the clock and the game's flags move and turn it. Playing opens play by setting the flags
 * directly; tests about touch then press and lift fingers, while the others set isMoving or
 * distanceTravelled themselves. Distances are worked out from the default speed of 5 units a
 * second at 60 frames a second, about 0.083 units a frame. Input and field changes are followed by
 * at least one frame where the controller has to act on them.
 */
#include "track/ball_controller.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LevelOptions;

constexpr float kFrame = 1.0f / 60.0f;

// A level at frame 1 with play begun and the ball controllable.
struct Playing : Game {
  explicit Playing(LevelOptions options = {}) : Game(1, options) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    gm().StartGame = true;
    ball().CanMove = true;
  }
  void Press(int finger = 0) {
    Touch([finger](Input& in) { in.PressFinger(finger, {360, 640}); });
  }
  void Lift(int finger = 0) {
    Touch([finger](Input& in) { in.ReleaseFinger(finger); });
  }
};

TEST(BallController, HoldingRollsTheBallAndLiftingStopsIt) {
  Playing game;
  game.Press();
  game.Frames(1);
  EXPECT_TRUE(game.ball().isMoving);
  EXPECT_EQ(game.ball().distanceTravelled, 0.0f) << "it rolls from the frame after the touch began";
  // The first frame only set isMoving, so these 60 frames account for the whole distance: 60 ×
  // 5/60 = 5.
  game.Frames(60);
  EXPECT_NEAR(game.ball().distanceTravelled, 5.0f, 1e-3) << "one second at the default speed";
  EXPECT_NEAR(game.ball().transform().position().z, 5.0f, 0.05f);
  game.Lift();
  game.Frames(1);
  EXPECT_FALSE(game.ball().isMoving);
  const float stopped = game.ball().distanceTravelled;
  game.Frames(10);
  // Exact equality is meant: a stopped ball adds nothing at all, not merely little.
  EXPECT_EQ(game.ball().distanceTravelled, stopped);
}

TEST(BallController, ATouchThatBeganTooEarlyNeverStartsTheBall) {
  Playing game;
  // Play is closed while the finger goes down and opened with it still held, so the touch is
  // present but its beginning came too early.
  game.gm().StartGame = false;
  game.Press();
  game.Frames(1);
  game.gm().StartGame = true;
  game.Frames(30);
  EXPECT_FALSE(game.ball().isMoving) << "the finger is still down, but its touch began before play";
  // A lift followed by a new press gives the touch a beginning that falls within play.
  game.Lift();
  game.Frames(1);
  game.Press();
  game.Frames(1);
  EXPECT_TRUE(game.ball().isMoving);
}

TEST(BallController, OnlyTheFirstFingerCountsAndLiftingOverTheInterfaceKeepsRolling) {
  Playing game;
  bool overUi = false;
  // The query reads overUi by reference, so the test can later put the interface under the finger
  // by changing the variable.
  game.engine.input().SetPointerOverUiQuery([&](glm::vec2) { return overUi; });
  game.Press(0);
  game.Frames(1);
  game.Press(1);
  game.Frames(1);
  game.Lift(1);
  game.Frames(2);
  EXPECT_TRUE(game.ball().isMoving) << "a second finger changes nothing";
  overUi = true;
  game.Lift(0);
  game.Frames(2);
  EXPECT_TRUE(game.ball().isMoving) << "lifting over a button leaves the ball rolling";
}

TEST(BallController, AnOpenPathHoldsTheBallAtItsEndAndAClosedOneWrapsAround) {
  Playing open;
  BallController& ball = open.ball();
  // Set directly, so that the result depends on the distance alone and not on a touch.
  ball.isMoving = true;
  ball.distanceTravelled = 25.0f;
  open.Frames(1);
  // The track ends at z = 10, so the position is held there while the distance goes from 25 to
  // about 25.083.
  EXPECT_NEAR(glm::distance(ball.transform().position(), glm::vec3(0, 0, 10)), 0.0f, 1e-3);
  EXPECT_NEAR(ball.distanceTravelled, 25.0f + 5.0f / 60.0f, 1e-4) << "the distance keeps growing past the end";

  Playing closed(LevelOptions{.closedTrack = true, .track = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}}});
  BallController& looping = closed.ball();
  const float length = looping.trackPath->Length();
  looping.isMoving = true;
  looping.distanceTravelled = length + 1.0f;
  closed.Frames(1);
  // One unit past the full length plus one frame's roll is the same place as 1.083 from the start.
  // That lies well inside the path, so the end behaviour passed here has no effect.
  const glm::vec3 expected = looping.trackPath->PositionAt(1.0f + 5.0f / 60.0f, EndBehaviour::Stop);
  EXPECT_NEAR(glm::distance(looping.transform().position(), expected), 0.0f, 1e-3) << "round again past the start";
}

TEST(BallController, SpeedFollowsTheInvincibleFlag) {
  struct Case {
    float normal, bonus;
    bool invincible;
    float expected;
  };
  // The rows with a bonus of 3 show that the bonus can only raise the speed: an invincible ball
  // keeps its normal 5.
  const Case cases[] = {
      {5, 8, true, 8},
      {5, 8, false, 5},
      {5, 3, true, 5},
      {5, 3, false, 5},
  };
  for (const Case& c : cases) {
    Playing game;
    BallController& ball = game.ball();
    ball.NormalSpeed = c.normal;
    ball.BonusSpeed = c.bonus;
    ball.speed = c.normal;
    ball.CheckpointInvincibility_Script->isInvincible = c.invincible;
    // One frame is enough, as the speed switches at once instead of easing towards its new value.
    game.Frames(1);
    EXPECT_EQ(ball.speed, c.expected) << c.normal << " " << c.bonus << " " << c.invincible;
  }
}

TEST(BallController, TimeScaleZeroHoldsTheBallButStillTurnsIt) {
  // The track runs along +x while an unturned ball faces +z, so a turn can be told from no turn.
  Playing game(LevelOptions{.track = {{0, 0, 0}, {10, 0, 0}}});
  BallController& ball = game.ball();
  ball.isMoving = true;
  game.engine.time().SetTimeScale(0.0f);
  game.Frames(30);
  EXPECT_EQ(ball.distanceTravelled, 0.0f);
  const glm::vec3 forward = ball.transform().rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-3) << "faces along the track";
}

TEST(BallController, DeathAndRespawnLeaveTheBallHiddenAtItsCheckpoint) {
  Playing game;
  BallController& ball = game.ball();
  // The respawn takes its distance from here: the ball dies at 7 and goes back to 3.
  ball.LastCheckPointPos = 3.0f;
  ball.distanceTravelled = 7.0f;
  ball.isMoving = false;
  ball.PlayerDead();
  game.gm().CheckPointRespawn();
  EXPECT_TRUE(ball.isMoving);
  EXPECT_EQ(ball.distanceTravelled, 3.0f);
  game.Frames(2);
  EXPECT_FALSE(ball.isMoving) << "the routine ends after its short wait";
  // One frame's roll past the checkpoint, about 3.083. The tolerance of 0.02 is well below a
  // frame's step, so rolling for no frames or for two would fail.
  EXPECT_NEAR(ball.transform().position().z, 3.0f + 5.0f * kFrame, 0.02f);
  // The respawn alone gives back neither control, collider nor renderer; control and collider
  // return with PlayerAlive below.
  EXPECT_FALSE(ball.CanMove);
  EXPECT_FALSE(ball.object().Find<SphereCollider>()->enabled());
  EXPECT_FALSE(ball.object().Find<MeshRenderer>()->enabled());
  ball.PlayerAlive();
  EXPECT_TRUE(ball.CanMove);
  EXPECT_TRUE(ball.object().Find<SphereCollider>()->enabled());
}

// A standing ball is not turned again while nothing it is turned from changed; whatever did change
// (its own turn, the distance, the path's shape) turns it as rolling would.
TEST(BallController, AStandingBallFacesAlongThePathAtItsDistanceWhateverChanged) {
  Playing game(LevelOptions{.track = {{0, 0, 0}, {10, 0, 0}}});
  BallController& ball = game.ball();
  Transform& t = ball.transform();
  // Reads the rotation anew at each call, so it shows the state after the latest frame.
  const auto facing = [&] { return t.rotation() * glm::vec3(0, 0, 1); };
  game.Frames(2);
  EXPECT_NEAR(facing().x, 1.0f, 1e-3) << "along +x";
  // About 115 degrees round the vertical axis, far enough that the ball would fail the check if
  // left so.
  t.SetLocalRotation(glm::angleAxis(2.0f, glm::vec3(0, 1, 0)));
  game.Frames(1);
  EXPECT_NEAR(facing().x, 1.0f, 1e-3) << "turned back after something else turned it";
  ball.trackPath->SetShape({{0, 0, 0}, {0, 0, -10}}, false);
  game.Frames(1);
  EXPECT_NEAR(facing().z, -1.0f, 1e-3) << "along the new shape";
  ball.trackPath->SetShape({{0, 0, 0}, {5, 0, 0}, {5, 0, 10}}, false);
  // Set after SetShape, because a shape change itself moves the distance to the nearest point. The
  // bend comes about 5 units along, so 9 lies on the stretch that runs along +z.
  ball.distanceTravelled = 9.0f;
  game.Frames(1);
  EXPECT_GT(facing().z, 0.9f) << "past the bend";
  EXPECT_FALSE(ball.isMoving);
}

TEST(BallController, APathChangeMovesTheDistanceToTheNearestPoint) {
  Playing game;
  BallController& ball = game.ball();
  ball.transform().SetPosition({0, 0, 4});
  ball.trackPath->SetShape({{0, 0, 2}, {0, 0, 12}}, false);
  // The ball stands at z = 4 and the new path starts at z = 2, hence 2. No frame is run, so the
  // distance is already corrected when SetShape returns.
  EXPECT_NEAR(ball.distanceTravelled, 2.0f, 1e-3);
}

}  // namespace
}  // namespace rp
