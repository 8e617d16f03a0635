#include "track/simple_rotator.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace rp
