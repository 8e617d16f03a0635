/*
 * Moves an object from one pose to another with a blend component and checks position and rotation
 * at chosen moments. The blend is set up on an inactive object, and activating that object is what
 * starts it, so each test sets its fields first and switches the mover on afterwards. Time
 * advances in frames of 1/60 s and follows the engine's time scale. The tests cover the path and
 * its end, a restart, and fields that cannot be used.
 */
#include "platform/anim/pose_blend.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/engine.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An overview high up looking down, a view behind a ball, and a blend between them that wakes
// once its fields are set.
struct Swing {
  // The engine stays first: the references below are initialized from it in declaration order.
  Engine engine;
  SceneObject& overview = engine.CreateObject("Overview");
  SceneObject& behind = engine.CreateObject("Behind");
  SceneObject& mover = engine.CreateObject("Mover");
  PoseBlend* blend = nullptr;
  const glm::quat down = glm::angleAxis(glm::radians(80.0f), glm::vec3(1, 0, 0));
  const glm::quat ahead = glm::angleAxis(glm::radians(20.0f), glm::vec3(1, 0, 0));

  explicit Swing(float duration = 2.0f, Easing easing = Easing::Linear) {
    overview.transform().SetPosition({0, 20, 0});
    overview.transform().SetRotation(down);
    behind.transform().SetPosition({4, 4, -8});
    behind.transform().SetRotation(ahead);
    // Inactive before the component is added, so the blend does not start while its fields are
    // still unset.
    mover.SetActive(false);
    blend = &mover.AddComponent<PoseBlend>();
    blend->from = overview;
    blend->to = behind;
    blend->duration = duration;
    blend->easing = easing;
  }
  void Seconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame, so 0.1 s gives 6 frames even if the product lands
    // just below 6.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) engine.RunFrame(kFrame);
  }
  glm::vec3 Position() const { return mover.transform().position(); }
  // Angle of the rotation that leads from q to the mover's, so 0 means that both agree.
  float AngleTo(glm::quat q) const { return glm::degrees(glm::angle(glm::inverse(q) * mover.transform().rotation())); }
};

TEST(PoseBlend, StartsAtTheFirstPoseWhenEnabledAndEndsOnTheSecondOverItsDurationInGameTime) {
  Swing swing;
  swing.mover.SetActive(true);
  EXPECT_LT(glm::distance(swing.Position(), glm::vec3(0, 20, 0)), 1e-4f);
  EXPECT_LT(swing.AngleTo(swing.down), 0.1f);
  swing.Seconds(1.0f);
  EXPECT_LT(glm::distance(swing.Position(), glm::vec3(2, 12, -4)), 1e-3f) << "halfway, linear";
  EXPECT_NEAR(swing.AngleTo(swing.ahead), 30.0f, 0.2f) << "halfway round from 80 to 20 degrees";
  swing.engine.time().SetTimeScale(0.0f);
  // Five seconds are far more than the one second left, so a blend that ignored the time scale
  // would have finished.
  swing.Seconds(5.0f);
  EXPECT_LT(glm::distance(swing.Position(), glm::vec3(2, 12, -4)), 1e-3f) << "a pause holds it";
  swing.engine.time().SetTimeScale(1.0f);
  swing.Seconds(1.0f);
  EXPECT_LT(glm::distance(swing.Position(), glm::vec3(4, 4, -8)), 1e-4f);
  EXPECT_LT(swing.AngleTo(swing.ahead), 0.1f);
  swing.behind.transform().SetPosition({4, 4, 2});
  swing.Seconds(0.1f);
  EXPECT_LT(glm::distance(swing.Position(), glm::vec3(4, 4, 2)), 1e-4f) << "stays on a target that moves";
}

TEST(PoseBlend, EnablingItAgainStartsOverFromTheFirstPose) {
  Swing swing(1.0f, Easing::InOutSine);
  swing.mover.SetActive(true);
  // Twice the duration, so the blend is over and the mover stands at the second pose before it is
  // switched off.
  swing.Seconds(2.0f);
  swing.mover.SetActive(false);
  swing.mover.SetActive(true);
  EXPECT_LT(glm::distance(swing.Position(), glm::vec3(0, 20, 0)), 1e-4f);
  swing.Seconds(0.25f);
  // A linear blend would be at exactly 20 - 16 * 0.25 = 16 here; the sine easing has covered about
  // 0.146 of the way, which gives y near 17.7.
  EXPECT_GT(swing.Position().y, 16.0f) << "eases in: a quarter of the time covers less than a quarter of the way";
}

TEST(PoseBlend, BadFieldsAreReportedOnceAndLeaveOrJumpThePose) {
  struct Case {
    const char* what;
    bool dropFrom, dropTo;
    float duration;
    glm::vec3 after;
    const char* reported;
  };
  // A missing end leaves the mover at its own {7, 7, 7}, while an unusable duration puts it on the
  // second pose. NaN has its own case because it compares false with every number, so a plain "is
  // it 0 or less" check does not catch it.
  const Case cases[] = {
      {"no start", true, false, 2.0f, {7, 7, 7}, "Mover: PoseBlend.from is empty or removed"},
      {"no end", false, true, 2.0f, {7, 7, 7}, "Mover: PoseBlend.to is empty or removed"},
      {"zero duration", false, false, 0.0f, {4, 4, -8}, "Mover: PoseBlend.duration is 0.000000"},
      {"negative duration", false, false, -1.0f, {4, 4, -8}, "Mover: PoseBlend.duration is -1.000000"},
      {"no number",
       false,
       false,
       std::numeric_limits<float>::quiet_NaN(),
       {4, 4, -8},
       "Mover: PoseBlend.duration is nan"},
  };
  for (const Case& c : cases) {
    Swing swing(c.duration);
    testing::LogCapture log(swing.engine.log());
    swing.mover.transform().SetPosition({7, 7, 7});
    if (c.dropFrom) swing.blend->from.Reset();
    if (c.dropTo) swing.blend->to.Reset();
    swing.mover.SetActive(true);
    swing.Seconds(0.5f);
    EXPECT_LT(glm::distance(swing.Position(), c.after), 1e-4f) << c.what;
    // Exactly one line after 30 frames shows that the error is not repeated per frame. It has to
    // be an ASSERT, as the next check reads lines[0].
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.reported)) << c.what << ": " << log.lines[0].second;
  }
}

}  // namespace
}  // namespace rp
