/*
 * Checks that a component sets the target frame rate to 60 and that the setting survives a scene
 * change.
 */
#include "track/frame_rate.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;

TEST(FrameRate, AsksForSixtyFramesASecondBeforeItsFirstFrameAndTheRequestOutlivesIt) {
  Game game(2);
  ASSERT_TRUE(game.engine.LoadNow(1));
  // Starting from 30 makes sure that a 60 seen later came from the component.
  game.engine.time().SetTargetFrameRate(30);
  game.engine.CreateObject("Settings").AddComponent<FrameRate>();
  EXPECT_EQ(game.engine.time().targetFrameRate(), 30) << "not yet: it asks before its first frame";
  game.Frames(1);
  EXPECT_EQ(game.engine.time().targetFrameRate(), 60);
  game.Load(2);
  game.Frames(1);
  EXPECT_EQ(game.engine.time().targetFrameRate(), 60) << "still in force in a scene without it";
}

}  // namespace
}  // namespace rp
