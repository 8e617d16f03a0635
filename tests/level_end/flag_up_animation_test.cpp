/*
 * Checks that FlagUpAnimation lifts its object by two units in world space over ten frames,
 * whether a frame lasts a second or no time at all.
 */
#include "level_end/flag_up_animation.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(FlagUpAnimation, RaisesTheFlagByExactlyTwoUnitsOnceWhateverTheFrameTime) {
  for (const float frame : {1.0f / 60.0f, 0.1f, 1.0f, 0.0f}) {
    Engine engine;
    SceneObject& pole = engine.CreateObject("Pole");
    pole.transform().SetLocalPosition({3, 1, 40});
    // Turned 90 degrees about z, the pole maps its local y to world -x, so a lift made in local
    // space would show as -2 in raised.x.
    pole.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    SceneObject& flag = engine.CreateObject("Flag", &pole);
    flag.transform().SetLocalPosition({0.5f, 0, 0});
    const glm::vec3 before = flag.transform().position();
    flag.AddComponent<FlagUpAnimation>();
    for (int i = 0; i < 10; ++i) engine.RunFrame(frame);
    const glm::vec3 raised = flag.transform().position() - before;
    EXPECT_NEAR(raised.x, 0.0f, 1e-5f) << "frame " << frame;
    EXPECT_NEAR(raised.y, 2.0f, 1e-5f) << "world up, though the pole is turned; frame " << frame;
    EXPECT_NEAR(raised.z, 0.0f, 1e-5f) << "frame " << frame;
  }
}

}  // namespace
}  // namespace rp
