/*
 * Checks the shadow discs that a caster under the ball makes from a template. The discs stand
 * apart from the ball yet copy its position and rotation, show while its collider is enabled and
 * go when it is removed. The fixture keeps a reference to the disc as the template builds it, and
 * the tests change the ball or the discs, run a frame and look at the result.
 */
#include "feedback/ball_shadow.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "tests/support/built_template.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::LogCapture;

struct ShadowFixture {
  Engine engine;
  // Members are initialised from top to bottom, so the engine must stay first, and the ball ahead
  // of the collider and the caster that hang on it.
  SceneObject& ball = engine.CreateObject("Ball");
  SphereCollider& body = ball.AddComponent<SphereCollider>();
  BallShadow& caster = engine.CreateObject("Shadow", &ball).AddComponent<BallShadow>();

  ObjectRef umbra;

  ShadowFixture() {
    // The template is set after the component is added, and the discs appear once a frame has run.
    // Building them stores the disc in umbra, so the fixture must stay in place while the template
    // can still be used.
    caster.shadow = std::make_shared<BuiltTemplate>("Discs", [this](SceneObject& discs) {
      SceneObject& disc = discs.world().CreateObject("Umbra", &discs);
      disc.AddComponent<MeshRenderer>();
      umbra = disc;
    });
  }
  // Returns null before the discs are built and again after they are removed, so callers check it
  // first.
  MeshRenderer* Disc() {
    SceneObject* disc = umbra.get();
    return disc ? disc->Find<MeshRenderer>() : nullptr;
  }
};

TEST(BallShadow, ItsDiscsFollowTheBallOutsideItAndShowOnlyWhileItsBodyIs) {
  ShadowFixture f;
  f.engine.RunFrame(1.0f / 60.0f);
  ASSERT_NE(f.Disc(), nullptr);
  EXPECT_EQ(f.ball.FindInChildren<MeshRenderer>(), nullptr) << "the ball's first renderer stays its skin's";
  f.ball.transform().SetPosition({3, 0, 7});
  f.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(f.Disc()->transform().position(), glm::vec3(3, 0, 7));
  // The disc's parent is the root made from the template; that root having no parent is what puts
  // the discs outside the ball.
  EXPECT_EQ(f.Disc()->object().parent()->parent(), nullptr) << "the discs stand at the top level";
  EXPECT_TRUE(f.Disc()->enabled());
  f.body.SetEnabled(false);  // the ball dies
  f.engine.RunFrame(1.0f / 60.0f);
  EXPECT_FALSE(f.Disc()->enabled());
  f.body.SetEnabled(true);
  f.engine.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(f.Disc()->enabled());
}

// While the ball stands still the discs are left as they are, unless something else moved or
// switched them: then they are put back, as they would have been every frame.
TEST(BallShadow, AStandingBallsDiscsArePutBackWhenSomethingElseMovesOrSwitchesThem) {
  ShadowFixture f;
  f.ball.transform().SetPosition({1, 0, 2});
  f.engine.RunFrame(1.0f / 60.0f);
  // The second frame passes without any movement, so the ball counts as standing still before the
  // discs are disturbed.
  f.engine.RunFrame(1.0f / 60.0f);
  Transform& discs = f.Disc()->object().parent()->transform();
  // Position, rotation and visibility are all disturbed at once; the one frame below must restore
  // all three from the ball, which is at (1, 0, 2) and unrotated.
  discs.SetLocalPosition({9, 9, 9});
  discs.SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  f.Disc()->SetEnabled(false);
  f.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(discs.localPosition(), glm::vec3(1, 0, 2));
  EXPECT_EQ(discs.localRotation(), glm::quat(1, 0, 0, 0));
  EXPECT_TRUE(f.Disc()->enabled());
  // The position stays the same here, so a check for movement that looked at position alone would
  // miss the change.
  f.ball.transform().SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
  f.engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(discs.localRotation(), f.ball.transform().localRotation()) << "a turn of the ball alone is followed";
}

TEST(BallShadow, GoesWithTheBall) {
  ShadowFixture f;
  f.engine.RunFrame(1.0f / 60.0f);
  f.engine.Remove(f.ball);
  f.engine.RunFrame(1.0f / 60.0f);
  // The discs are no children of the ball, so removing it does not take them along by itself; the
  // shadow has to remove them.
  EXPECT_EQ(f.Disc(), nullptr);
}

TEST(BallShadow, WithoutATemplateReportsItAndMakesNothing) {
  Engine engine;
  LogCapture log(engine.log());
  SceneObject& prop = engine.CreateObject("Prop");
  // The shadow field is left empty; the missing template is reported in the log and the frame
  // still completes.
  engine.CreateObject("Shadow", &prop).AddComponent<BallShadow>();
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "BallShadow.shadow names no template"));
}

}  // namespace
}  // namespace rp
