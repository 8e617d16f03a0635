/*
 * Follows one FloatingLabel through its life: placed on screen over a point in the world, rising,
 * shrunk to nothing at the end, shown again, and hidden once its point is behind the camera.
 */
#include "feedback/floating_label.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/camera.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(FloatingLabel, StandsWhereItsPlaceIsOnScreenRisesAndIsGoneAtTheEnd) {
  Engine engine;
  SceneObject& view = engine.CreateObject("Main Camera");
  view.SetTag("MainCamera");
  view.AddComponent<Camera>();
  SceneObject& effect = engine.CreateObject("NearMissEffect");
  effect.transform().SetLocalPosition({0, 0, 10});
  SceneObject& label = engine.CreateObject("PlusOne", &effect);
  label.SetActive(false);
  auto& floating = label.AddComponent<FloatingLabel>();
  floating.rise = 100.0f;
  floating.duration = 1.0f;
  label.SetActive(true);
  // The effect lies straight ahead of the camera, so the label lands on the screen point (360,
  // 640).
  EXPECT_NEAR(label.transform().position().x, 360.0f, 0.5f);
  EXPECT_NEAR(label.transform().position().y, 640.0f, 0.5f);
  EXPECT_EQ(label.transform().localScale(), glm::vec3(1.0f));
  for (int i = 0; i < 30; ++i) engine.RunFrame(kFrame);
  // Half of the 1 s duration gives half of the 100 rise. Screen y shrinks upward: 640 - 50 = 590.
  EXPECT_NEAR(label.transform().position().y, 590.0f, 1.0f);
  // 61 frames in total, one more than the duration needs, so rounding in the summed time cannot
  // leave the label just short of its end.
  for (int i = 0; i < 31; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(label.transform().localScale(), glm::vec3(0.0f));
  label.SetActive(false);
  label.SetActive(true);
  EXPECT_EQ(label.transform().localScale(), glm::vec3(1.0f)) << "shown again from the start";
  effect.transform().SetLocalPosition({0, 0, -10});
  engine.RunFrame(kFrame);
  EXPECT_EQ(label.transform().localScale(), glm::vec3(0.0f)) << "behind the camera";
}

}  // namespace
}  // namespace rp
