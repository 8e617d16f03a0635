#include "track/simple_rotator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;

TEST(SimpleRotator, TurnsAboutTheWorldsVerticalAxisByScaledGameTimeWhateverItsTilt) {
  struct Case {
    float scale, degreesPerSecondOfRealTime;
  };
  const glm::quat tilt = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0));
  for (const Case& c : {Case{1.0f, 10.0f}, Case{0.5f, 5.0f}, Case{0.0f, 0.0f}}) {
    Game game(1);
    ASSERT_TRUE(game.engine.LoadNow(1));
    SceneObject& prop = game.engine.CreateObject("Prop");
    prop.transform().SetLocalRotation(tilt);
    prop.AddComponent<SimpleRotator>();
    game.engine.time().SetTimeScale(c.scale);
    game.Frames(60);  // one second of real time
    const glm::quat expected = glm::angleAxis(glm::radians(c.degreesPerSecondOfRealTime), glm::vec3(0, 1, 0)) * tilt;
    EXPECT_GT(std::abs(glm::dot(prop.transform().rotation(), expected)), 1.0f - 1e-6f) << "time scale " << c.scale;
  }
}

// At the root the turn is the frame's step times the local rotation, normalised: bit for bit what
// glm's product gives, for turns either way, a tilt whose components pass through zero, and a
// frame time that changes on the way.
TEST(SimpleRotator, AtTheRootMatchesTurningTheLocalRotationBitForBit) {
  struct Case {
    float speed;
    glm::quat start;
  };
  const std::vector<Case> cases = {
      {75.0f, glm::quat(1, 0, 0, 0)},
      {-79.05f, glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0))},
      {102.166f, glm::quat(0.0f, 0.0f, -0.0f, 1.0f)},
      {-45.0f, glm::angleAxis(glm::radians(120.0f), glm::normalize(glm::vec3(1, 2, -3)))},
  };
  const float scales[] = {1.0f, 1.0f, 0.25f, 0.0f, 1.0f};
  for (const Case& c : cases) {
    Game game(1);
    ASSERT_TRUE(game.engine.LoadNow(1));
    SceneObject& prop = game.engine.CreateObject("Prop");
    prop.transform().SetLocalRotation(c.start);
    prop.AddComponent<SimpleRotator>().speed = c.speed;
    for (int frame = 0; frame < 40; ++frame) {
      game.engine.time().SetTimeScale(scales[frame % 5]);
      const glm::quat before = prop.transform().localRotation();
      game.Frames(1);
      const float degrees = c.speed * game.engine.time().deltaTime();
      const glm::quat expected = glm::normalize(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * before);
      ASSERT_EQ(std::memcmp(&prop.transform().localRotation(), &expected, sizeof expected), 0)
          << "speed " << c.speed << ", frame " << frame;
    }
  }
}

// The turn is kept from frame to frame and the parent's inverse while the parent stands still;
// the result must stay, bit for bit, what turning the world rotation through the transform gives,
// with a parent that tilts and turns and a frame time that changes on the way.
TEST(SimpleRotator, BelowATurningParentMatchesTurningTheWorldRotationBitForBit) {
  Game game(1);
  ASSERT_TRUE(game.engine.LoadNow(1));
  SceneObject& base = game.engine.CreateObject("Base");
  base.transform().SetLocalRotation(glm::angleAxis(glm::radians(25.0f), glm::normalize(glm::vec3(1, 0, 1))));
  SceneObject& prop = game.engine.CreateObject("Prop", &base);
  prop.transform().SetLocalRotation(glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1)));
  auto& baseTurn = base.AddComponent<SimpleRotator>();
  baseTurn.speed = 0.0f;
  prop.AddComponent<SimpleRotator>().speed = -73.5f;
  const float scales[] = {1.0f, 1.0f, 0.25f, 0.25f, 0.0f, 1.0f};
  for (int frame = 0; frame < 60; ++frame) {
    game.engine.time().SetTimeScale(scales[frame % 6]);
    if (frame == 20) baseTurn.speed = 31.0f;  // the parent starts turning as well
    const glm::quat before = prop.transform().localRotation();
    game.Frames(1);
    const float degrees = -73.5f * game.engine.time().deltaTime();
    const glm::quat parent = base.transform().rotation();
    const glm::quat world =
        glm::normalize(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)) * (parent * before));
    const glm::quat expected = glm::inverse(parent) * world;
    ASSERT_EQ(std::memcmp(&prop.transform().localRotation(), &expected, sizeof expected), 0) << "frame " << frame;
  }
}

}  // namespace
}  // namespace rp
