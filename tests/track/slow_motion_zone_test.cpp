/*
 * Checks three slow-motion components against one set of expectations: the time scale and physics
 * step while the ball is inside a zone, and what puts them back. ZoneLevel builds a zone of the
 * Kind asked for; the tests roll the ball to 9 (inside) or 15 (past it) and read the engine's
 * time. SlowdownScript differs from the other two: it leaves the physics step and the effect
 * alone, writes log lines, and reacts to the ball's leaving but not to another collider's.
 */
#include "track/slow_motion_zone.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/support/contacts_fixture.h"

namespace rp {
namespace {

using testing::ContactsLevel;
using testing::LogCapture;

enum class Kind { SlowMo, SlowMotionTrigger, SlowdownScript };

// The names also go into the expected error text, so they must match what the components call
// themselves in the log.
const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::SlowMo: return "SlowMo";
    case Kind::SlowMotionTrigger: return "SlowMotionTrigger";
    case Kind::SlowdownScript: return "SlowdownScript";
  }
  return "";
}

// A level with one slow-motion zone over the track from 7 to 13 units, its effect hidden, and a
// post beside the track inside the zone that never touches the ball.
struct ZoneLevel : ContactsLevel {
  explicit ZoneLevel(Kind kind, float value = 0.5f) {
    effect = &engine.CreateObject("Speed Effect");
    effect->SetActive(false);
    zone = &AddVolume("Zone", "Untagged", 10.0f, {4, 4, 6});
    if (kind == Kind::SlowdownScript) {
      zone->AddComponent<SlowdownScript>().slowDownValue = value;
    } else {
      // The cast gives both branches the type SlowMotionZone&; without it the conditional would
      // have two sibling types and no common one.
      SlowMotionZone& z = kind == Kind::SlowMo ? static_cast<SlowMotionZone&>(zone->AddComponent<SlowMo>())
                                               : zone->AddComponent<SlowMotionTrigger>();
      z.slowDownValue = value;
      z.SpeedEffect = effect;
    }
    post = &AddVolume("Post", "Obstacle", 10.0f, {0.2f, 2, 0.2f});
    // Moved 1.5 to the side with its height and distance kept: the zone is 4 wide and so reaches
    // 2, which leaves the post inside it.
    post->transform().SetLocalPosition(
        {1.5f, post->transform().localPosition().y, post->transform().localPosition().z});
  }
  float Scale() { return engine.time().timeScale(); }
  float Step() { return engine.time().physicsStep(); }
  // Distance the ball rolls in `frames` frames.
  float Rolled(int frames) {
    const float from = ball().distanceTravelled;
    // Also sets a stopped ball rolling again.
    ball().isMoving = true;
    Frames(frames);
    return ball().distanceTravelled - from;
  }
  void Stop() {
    ball().isMoving = false;
    Frames(1);
  }

  SceneObject* effect = nullptr;
  SceneObject* zone = nullptr;
  SceneObject* post = nullptr;
};

TEST(SlowMotionZone, TheBallInsideRunsAtHalfSpeedAndLeavingPutsScaleAndStepBack) {
  struct Case {
    Kind kind;
    float stepInside;
    bool effect, logged;
  };
  // The step inside is 0.02 times the slow-down value 0.5 for the two full zones, and stays 0.02
  // for SlowdownScript.
  const Case cases[] = {{Kind::SlowMo, 0.01f, true, false},
                        {Kind::SlowMotionTrigger, 0.01f, true, false},
                        {Kind::SlowdownScript, 0.02f, false, true}};
  for (const Case& c : cases) {
    ZoneLevel level(c.kind);
    LogCapture log(level.engine.log());
    // Measured before the zone begins at 7, as the full-speed distance that the later rolls are
    // compared with.
    const float outside = level.Rolled(6);
    level.RollTo(9.0f);
    EXPECT_FLOAT_EQ(level.Scale(), 0.5f) << NameOf(c.kind);
    EXPECT_FLOAT_EQ(level.Step(), c.stepInside) << NameOf(c.kind);
    EXPECT_EQ(level.effect->activeSelf(), c.effect) << NameOf(c.kind);
    EXPECT_NEAR(level.Rolled(6), outside / 2, 1e-4f) << NameOf(c.kind);
    level.RollTo(15.0f);
    EXPECT_FLOAT_EQ(level.Scale(), 1.0f) << NameOf(c.kind);
    EXPECT_FLOAT_EQ(level.Step(), 0.02f) << NameOf(c.kind);
    EXPECT_FALSE(level.effect->activeSelf()) << NameOf(c.kind);
    EXPECT_NEAR(level.Rolled(6), outside, 1e-4f) << NameOf(c.kind);
    EXPECT_EQ(log.Contains(LogLevel::Info, "slowmo Enter"), c.logged) << NameOf(c.kind);
    EXPECT_EQ(log.Contains(LogLevel::Info, "slowmo exit"), c.logged) << NameOf(c.kind);
    EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << NameOf(c.kind);
  }
}

TEST(SlowMotionZone, AnyColliderLeavingEndsItExceptInTheBallOnlyZone) {
  for (Kind kind : {Kind::SlowMo, Kind::SlowMotionTrigger, Kind::SlowdownScript}) {
    ZoneLevel level(kind);
    level.RollTo(9.0f);
    level.Stop();
    ASSERT_FLOAT_EQ(level.Scale(), 0.5f) << NameOf(kind);
    // At 5 the post is clear of the zone's edge at 2, so it is the post and not the ball that
    // leaves.
    level.post->transform().SetLocalPosition(
        {5.0f, level.post->transform().localPosition().y, level.post->transform().localPosition().z});
    level.Frames(3);
    const bool ended = kind != Kind::SlowdownScript;
    EXPECT_FLOAT_EQ(level.Scale(), ended ? 1.0f : 0.5f) << NameOf(kind) << ": the ball is still inside";
    EXPECT_FLOAT_EQ(level.Step(), 0.02f) << NameOf(kind);
    EXPECT_FALSE(level.effect->activeSelf()) << NameOf(kind);
    EXPECT_NEAR(level.ball().distanceTravelled, 9.0f, 0.1f) << NameOf(kind) << ": the ball stayed where it stopped";
  }
}

TEST(SlowMotionZone, LeavingSetsNormalSpeedWhateverAnotherWriterSetMeanwhile) {
  for (Kind kind : {Kind::SlowMo, Kind::SlowMotionTrigger, Kind::SlowdownScript}) {
    ZoneLevel level(kind);
    level.RollTo(9.0f);
    // Neither value is one that the zone wrote. Going back to 1 shows that leaving sets a fixed
    // scale; undoing the zone's factor would give 0.25 / 0.5 = 0.5.
    level.engine.time().SetTimeScale(0.25f);
    level.engine.time().SetPhysicsStep(0.005f);
    level.RollTo(15.0f);
    EXPECT_FLOAT_EQ(level.Scale(), 1.0f) << NameOf(kind);
    EXPECT_FLOAT_EQ(level.Step(), kind == Kind::SlowdownScript ? 0.005f : 0.02f)
        << NameOf(kind) << ": only the full zones put the step back";
  }
}

// A ball that dies inside leaves no left event (its collider is switched off); the zone going away
// with its scene, or switched off, must not leave the next play slowed.
TEST(SlowMotionZone, AZoneThatGoesAwayWhileInForceEndsItsSlowMotion) {
  for (Kind kind : {Kind::SlowMo, Kind::SlowMotionTrigger, Kind::SlowdownScript}) {
    for (bool reload : {true, false}) {
      ZoneLevel level(kind);
      level.RollTo(9.0f);
      level.ball().PlayerDead();
      level.Frames(3);
      // Without this check the test could pass on a zone that had already ended at the death.
      ASSERT_FLOAT_EQ(level.Scale(), 0.5f) << NameOf(kind) << ": still slowed after the death";
      if (reload) {
        level.engine.RequestLoad(1);
      } else {
        level.zone->SetActive(false);
      }
      level.Frames(1);
      EXPECT_FLOAT_EQ(level.Scale(), 1.0f) << NameOf(kind) << (reload ? ", reloaded" : ", switched off");
      EXPECT_FLOAT_EQ(level.Step(), 0.02f) << NameOf(kind) << (reload ? ", reloaded" : ", switched off");
      // After a reload the effect has gone with the old scene, so its pointer must not be
      // followed.
      if (!reload) {
        EXPECT_FALSE(level.effect->activeSelf()) << NameOf(kind);
      }
    }
  }
}

TEST(SlowMotionZone, AZoneSwitchedOffAfterTheBallLeftChangesNothing) {
  ZoneLevel level(Kind::SlowMo);
  level.RollTo(15.0f);
  level.engine.time().SetTimeScale(0.0f);  // a menu, say
  // The zone is no longer in force, so switching it off must leave the other writer's 0 alone;
  // setting 1 here would start a paused game.
  level.zone->SetActive(false);
  EXPECT_FLOAT_EQ(level.Scale(), 0.0f);
}

TEST(SlowMotionZone, ASlowDownValueThatIsNotAboveZeroIsReportedAndCountsAsOne) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (Kind kind : {Kind::SlowMo, Kind::SlowdownScript}) {
    // A plain test for zero or less would let NaN and positive infinity through, so both are in
    // the list.
    for (float value : {0.0f, -0.5f, nan, inf, -inf}) {
      ZoneLevel level(kind, value);
      LogCapture log(level.engine.log());
      level.RollTo(9.0f);
      EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Zone: ") + NameOf(kind) + ".slowDownValue is "))
          << NameOf(kind) << " " << value;
      EXPECT_FLOAT_EQ(level.Scale(), 1.0f) << NameOf(kind) << " " << value;
      EXPECT_FLOAT_EQ(level.Step(), 0.02f) << NameOf(kind) << " " << value;
      EXPECT_GT(level.ball().distanceTravelled, 8.9f) << "the game goes on";
    }
  }
}

TEST(SlowMotionZone, AMissingEffectIsReportedAndTheSlowMotionStillHappens) {
  ZoneLevel level(Kind::SlowMo);
  // The field is emptied before the ball reaches the zone; the report must not keep the scale and
  // step from changing.
  level.zone->Find<SlowMo>()->SpeedEffect.Reset();
  LogCapture log(level.engine.log());
  level.RollTo(9.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Zone: SlowMo.SpeedEffect is empty or removed; no effect is shown"));
  EXPECT_FLOAT_EQ(level.Scale(), 0.5f);
  EXPECT_FLOAT_EQ(level.Step(), 0.01f);
}

}  // namespace
}  // namespace rp
