/*
 * Checks that an object eases towards the pointer's place in the world at a rate set by game time.
 * The fixture builds a tagged main camera, the follower and a pointer that stays put, and the test
 * measures the gap to the point that the camera projects for it.
 */
#include "dev/followmouse_testing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/camera.h"
#include "tests/support/level_fixture.h"

namespace rp {
namespace {

struct Follower {
  Follower() {
    SceneObject& eye = engine.CreateObject("Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetLocalPosition({0, 2, -10});
    camera = eye.AddComponent<Camera>();
    follower = engine.CreateObject("Follower").AddComponent<followmouse_testing>();
    engine.input().SetPointerPosition({500, 300});
  }
  // The z given to the camera is the follower's own distance, so the target lies in the depth at
  // which the follower moves.
  glm::vec3 Target() { return camera->ScreenToWorldPoint({500, 300, follower->distanceFromCamera}); }
  float Distance() { return glm::distance(follower->transform().position(), Target()); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }
  Engine engine;
  Ref<Camera> camera;
  Ref<followmouse_testing> follower;
};

TEST(followmouse_testing, TheGapToAStillPointerShrinksByTheSmoothingFactorOfTheTimePassed) {
  Follower f;
  const float start = f.Distance();
  ASSERT_GT(start, 1.0f);
  f.Frames(30);
  // 30 frames of 1/60 s make 0.5 s, so the gap shrinks to exp(-4), about 1.8% of its start. The
  // tolerance scales with the starting gap.
  EXPECT_NEAR(f.Distance(), start * std::exp(-8.0f * 0.5f), start * 1e-3f);
  const glm::vec3 before = f.follower->transform().position();
  f.engine.time().SetTimeScale(0.0f);
  f.Frames(30);
  EXPECT_EQ(f.follower->transform().position(), before) << "no game time, no motion";
}

}  // namespace
}  // namespace rp
