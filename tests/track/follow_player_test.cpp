/*
 * Checks that a follower sits at the ball's position plus an offset after each frame, on a bending
 * track, during a pause and when the target or offset is unusable. The fixture can create the
 * follower ahead of the ball or after it, because the update order of objects must not leave it a
 * frame behind. It fills in the fields while the follower is inactive and only then wakes it and
 * starts the ball.
 */
#include "track/follow_player.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;

// A level whose ball is rolling along a bending track, and a follower made before or after the
// ball. Made before, its frame hook would run before the ball moves. It wakes once its fields are set.
struct Following : Game {
  // The hook has to run during LoadNow. Run inside the base constructor, it would have its
  // follower pointer set back to null by the member initialiser, and a second follower would be
  // made.
  Following(bool followerFirst, glm::vec3 offset)
      : Game(1, testing::LevelOptions{.track = {{0, 0, 0}, {0, 0, 10}, {10, 0, 20}, {10, 0, 40}},
                                      .extendRoot = [this, followerFirst](SceneObject&) {
                                        if (followerFirst) MakeFollower();
                                      }}) {
    EXPECT_TRUE(engine.LoadNow(1));
    if (!follower) MakeFollower();
    auto& follow = *follower->Find<FollowPlayer>();
    follow.player = ball().object();
    follow.offset = offset;
    // A tilt other than the identity lets the test notice a follower that resets or changes its
    // rotation.
    follower->transform().SetRotation(kTilt);
    follower->SetActive(true);
    Frames(1);
    gm().StartGame = true;
    ball().isMoving = true;
  }
  void MakeFollower() {
    follower = &engine.CreateObject("Follower");
    // Switched off before the component is added, so it cannot wake with an empty player.
    follower->SetActive(false);
    follower->AddComponent<FollowPlayer>();
  }
  glm::vec3 Ball() { return ball().transform().position(); }

  static inline const glm::quat kTilt = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
  SceneObject* follower = nullptr;
};

TEST(FollowPlayer, SitsExactlyAtTheBallPlusTheOffsetAfterEveryFrameWhateverTheOrderOfObjects) {
  struct Case {
    bool followerFirst;
    glm::vec3 offset;
  };
  for (const Case& c :
       {Case{true, {0, 0, 0}}, Case{false, {0, 0, 0}}, Case{true, {0, 7, -9}}, Case{false, {1, 12, -6}}}) {
    Following game(c.followerFirst, c.offset);
    for (int frame = 0; frame < 300; ++frame) {
      game.Frames(1);
      const glm::vec3 gap = game.follower->transform().position() - (game.Ball() + c.offset);
      ASSERT_LT(glm::length(gap), 1e-5f) << "frame " << frame << ", follower made "
                                         << (c.followerFirst ? "first" : "last");
    }
    // The first bend lies 10 along the track, so passing 20 proves that the ball changed direction
    // while being followed.
    EXPECT_GT(game.ball().distanceTravelled, 20.0f) << "the ball went round the bend";
    const glm::quat rotation = game.follower->transform().rotation();
    EXPECT_NEAR(std::abs(glm::dot(rotation, Following::kTilt)), 1.0f, 1e-6f) << "the follower never turns";
  }
}

TEST(FollowPlayer, TracksWhileTheGameIsPausedAndTheBallIsPlacedByHand) {
  Following game(false, {0, 5, -5});
  game.engine.time().SetTimeScale(0.0f);
  game.ball().isMoving = false;  // so nothing puts it back on the track
  game.ball().transform().SetPosition({3, 0, 3});
  game.Frames(1);
  // The ball at (3, 0, 3) plus the offset (0, 5, -5) gives (3, 5, -2), reached in a frame with no
  // game time.
  EXPECT_EQ(game.follower->transform().position(), glm::vec3(3, 5, -2));
}

TEST(FollowPlayer, AMissingPlayerOrAnOffsetWithNoFinitePositionIsReportedOnceAndTheFollowerStays) {
  struct Case {
    const char* what;
    bool removeBall;
    glm::vec3 offset;
    const char* reported;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"ball removed", true, {0, 5, -5}, "Follower: FollowPlayer.player is empty or removed"},
      {"offset not a number", false, {nan, 5, -5}, "Follower: FollowPlayer.offset (nan, 5.000000, -5.000000)"},
  };
  for (const Case& c : cases) {
    Following game(false, {0, 5, -5});
    game.Frames(10);
    LogCapture log(game.engine.log());
    game.follower->Find<FollowPlayer>()->offset = c.offset;
    // The ball still exists for part of the next frame, so the resting position is read after that
    // frame and not before it.
    if (c.removeBall) game.engine.Remove(game.ball().object());  // gone at the end of this frame
    game.Frames(1);
    const glm::vec3 before = game.follower->transform().position();
    game.Frames(30);
    // A number that is not a number never equals itself, so this also proves that the bad offset
    // did not reach the follower's position.
    EXPECT_EQ(game.follower->transform().position(), before) << c.what;
    // The fault lasts for 31 frames and yet leaves a single line.
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reported)) << c.what << ": " << log.lines[0].second;
  }
}

}  // namespace
}  // namespace rp
