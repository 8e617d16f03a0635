#include "feedback/ball_shadow.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"

namespace rp {
namespace {

TEST(BallShadow, IsShownOnlyWhileTheBallsBodyIs) {
  Engine engine;
  SceneObject& ball = engine.CreateObject("Ball");
  auto& body = ball.AddComponent<SphereCollider>();
  SceneObject& shadow = engine.CreateObject("Shadow", &ball);
  shadow.AddComponent<BallShadow>();
  auto& disc = engine.CreateObject("Umbra", &shadow).AddComponent<MeshRenderer>();
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(disc.enabled());
  body.SetEnabled(false);  // the ball dies
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(disc.enabled());
  body.SetEnabled(true);
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(disc.enabled());
}

TEST(BallShadow, UnderAnObjectWithoutABodyShowsNothing) {
  Engine engine;
  SceneObject& prop = engine.CreateObject("Prop");
  SceneObject& shadow = engine.CreateObject("Shadow", &prop);
  shadow.AddComponent<BallShadow>();
  auto& disc = shadow.AddComponent<MeshRenderer>();
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(disc.enabled());
}

}  // namespace
}  // namespace rp
