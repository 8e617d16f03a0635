#include "track/player_camera.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;

// A loaded level and a camera object carrying PlayerCamera, made after the ball.
struct WithPlayerCamera : Game {
  explicit WithPlayerCamera(testing::LevelOptions options = {}) : Game(1, options) {
    EXPECT_TRUE(engine.LoadNow(1));
    camera = &engine.CreateObject("Player Camera");
    camera->AddComponent<PlayerCamera>();
  }
  SceneObject* camera = nullptr;
};

TEST(PlayerCamera, GoesOffInItsFirstFrameBecauseNothingAsksForIt) {
  WithPlayerCamera game;
  EXPECT_EQ(game.camera->Find<PlayerCamera>()->bcs.get(), &game.ball()) << "found when created";
  EXPECT_TRUE(game.camera->activeSelf());
  game.Frames(1);
  EXPECT_FALSE(game.camera->activeSelf());
}

// A script may set the flag; the camera then stays on until the first frame that sees it false,
// and enabling the ball again clears it.
TEST(PlayerCamera, StaysOnOnlyWhileTheBallAsksForTheStartCamera) {
  WithPlayerCamera game;
  BallController& ball = game.ball();
  ball.UseStartCamera = true;
  game.Frames(5);
  EXPECT_TRUE(game.camera->activeSelf());
  ball.SetEnabled(false);
  ball.SetEnabled(true);
  EXPECT_FALSE(ball.UseStartCamera);
  game.Frames(1);
  EXPECT_FALSE(game.camera->activeSelf());
}

TEST(PlayerCamera, WithoutABallItReportsTheFieldAndGoesOff) {
  WithPlayerCamera game(testing::LevelOptions{.withBall = false});
  LogCapture log(game.engine.log());
  game.Frames(3);
  EXPECT_FALSE(game.camera->activeSelf());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Player Camera: PlayerCamera.bcs is empty or removed"));
}

}  // namespace
}  // namespace rp
