#include "track/platform_movement.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;

// A loaded level with one mover turned 90 degrees about y, so its own x axis points along world -z.
struct Mover : Game {
  Mover() : Game(1) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    SceneObject& object = engine.CreateObject("Mover");
    object.transform().SetLocalRotation(kStart);
    movement = &object.AddComponent<PlatformMovement>();
  }
  Transform& t() { return movement->transform(); }
  // Runs frames until the mover has taken its first step.
  void FirstStep() {
    const glm::vec3 at = t().position();
    const glm::quat facing = t().rotation();
    for (int i = 0; i < 10 && t().position() == at && t().rotation() == facing; ++i) Frames(1);
  }

  static inline const glm::quat kStart = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  PlatformMovement* movement = nullptr;
};

TEST(PlatformMovement, EachStepMovesBySpeedTimesTheStepLengthAlongItsOwnAxis) {
  struct Case {
    float scale, step;
  };
  // Normal play, a full slow-motion zone (its step shortened) and the ball-only zone (step kept).
  for (const Case& c : {Case{1.0f, 0.02f}, Case{0.5f, 0.01f}, Case{0.5f, 0.02f}}) {
    Mover m;
    m.movement->DoesMove = true;
    m.movement->MoveX = 1.0f;
    m.engine.time().SetTimeScale(c.scale);
    m.engine.time().SetPhysicsStep(c.step);
    const glm::vec3 ownX = Mover::kStart * glm::vec3(1, 0, 0);
    m.FirstStep();
    EXPECT_LT(glm::distance(m.t().position(), ownX * c.step), 1e-6f) << c.scale << " " << c.step;
    const double gameTimeBefore = m.engine.time().time();
    m.Frames(static_cast<int>(2.0f / c.scale * 60.0f));  // two seconds of game time
    const float seconds = static_cast<float>(m.engine.time().time() - gameTimeBefore);
    EXPECT_NEAR(glm::dot(m.t().position(), ownX), c.step + seconds, c.step + 1e-4f)
        << "1 unit per second of game time at scale " << c.scale << ", step " << c.step;
    EXPECT_LT(glm::length(m.t().position() - ownX * glm::dot(m.t().position(), ownX)), 1e-5f) << "straight on";
  }
}

TEST(PlatformMovement, TheStepsTranslationComesBeforeItsRotation) {
  Mover m;
  m.movement->DoesMove = true;
  m.movement->MoveZ = 2.0f;
  m.movement->DoesRotate = true;
  m.movement->RotateY = 90.0f;
  m.FirstStep();
  const glm::vec3 ownZ = Mover::kStart * glm::vec3(0, 0, 1);
  EXPECT_LT(glm::distance(m.t().position(), ownZ * 0.04f), 1e-6f) << "moved along the unturned axis";
  const glm::quat turned = Mover::kStart * glm::angleAxis(glm::radians(1.8f), glm::vec3(0, 1, 0));
  EXPECT_GT(std::abs(glm::dot(m.t().rotation(), turned)), 1.0f - 1e-6f) << "then turned 1.8 degrees about its own y";
  m.FirstStep();
  const glm::vec3 second = m.t().position() - ownZ * 0.04f;
  EXPECT_LT(glm::distance(second, turned * glm::vec3(0, 0, 0.04f)), 1e-6f) << "the next step goes the turned way";
}

TEST(PlatformMovement, RotatesAboutItsOwnAxes) {
  Mover m;
  m.movement->DoesRotate = true;
  m.movement->RotateX = 45.0f;
  m.FirstStep();
  const glm::quat expected = Mover::kStart * glm::angleAxis(glm::radians(0.9f), glm::vec3(1, 0, 0));
  EXPECT_GT(std::abs(glm::dot(m.t().rotation(), expected)), 1.0f - 1e-6f) << "45 degrees a second, in 0.02 s";
  EXPECT_EQ(m.t().position(), glm::vec3(0.0f)) << "DoesMove is off";
}

TEST(PlatformMovement, StandsStillAtTimeScaleZero) {
  Mover m;
  m.movement->DoesMove = true;
  m.movement->MoveX = 3.0f;
  m.movement->DoesRotate = true;
  m.movement->RotateZ = 30.0f;
  m.engine.time().SetTimeScale(0.0f);
  m.Frames(120);
  EXPECT_EQ(m.t().position(), glm::vec3(0.0f));
  EXPECT_EQ(m.t().rotation(), Mover::kStart);
}

// The turn of one step is kept while the rates and the step length stay; changing either is
// taken at the next step, bit for bit what the angles give.
TEST(PlatformMovement, ChangedRatesOrStepLengthTurnByTheNewAnglesAtTheNextStep) {
  struct Change {
    glm::vec3 rates;
    float step;
  };
  const Change changes[] = {{{0, 90, 0}, 0.02f}, {{0, 90, 0}, 0.02f}, {{30, 0, -12}, 0.02f}, {{30, 0, -12}, 0.03f}};
  Mover m;
  m.movement->DoesRotate = true;
  for (const Change& c : changes) {
    m.movement->RotateX = c.rates.x;
    m.movement->RotateY = c.rates.y;
    m.movement->RotateZ = c.rates.z;
    m.engine.time().SetPhysicsStep(c.step);
    const glm::quat before = m.t().localRotation();
    m.FirstStep();
    const glm::quat expected = glm::normalize(before * glm::quat(glm::radians(c.rates * c.step)));
    EXPECT_EQ(std::memcmp(&m.t().localRotation(), &expected, sizeof expected), 0)
        << "rates " << c.rates.x << " " << c.rates.y << " " << c.rates.z << ", step " << c.step;
  }
}

// Below a turned parent the step goes along the object's own axis in the world.
TEST(PlatformMovement, BelowATurnedParentMovesAlongItsOwnAxisInTheWorld) {
  Mover m;
  SceneObject& base = m.engine.CreateObject("Base");
  base.transform().SetLocalRotation(glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0)));
  m.t().SetParent(&base.transform(), false);
  m.movement->DoesMove = true;
  m.movement->MoveX = 2.0f;
  m.FirstStep();
  EXPECT_LT(glm::distance(m.t().position(), glm::vec3(0.04f, 0, 0)), 1e-6f) << "parent and own turn cancel out";
}

}  // namespace
}  // namespace rp
