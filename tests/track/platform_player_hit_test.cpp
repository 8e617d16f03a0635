/*
 * Rolls a ball into a platform and checks what PlatformPlayerHit does: whether the platform goes,
 * which effect appears where, and what becomes of the ball. Most tests share ShatterLevel, which
 * holds the effect's template so that its copies can be counted after the roll. They set the
 * ball's isInvincible before rolling, because the contact is decided on the way. The last test
 * builds its own scene, since there the order in which objects are made is the point.
 */
#include "track/platform_player_hit.h"

#include <gtest/gtest.h>

#include "tests/support/contacts_fixture.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::CodeScenes;
using testing::ContactsLevel;
using Felt = std::vector<std::string>;

const glm::quat kTurned = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));

// The template is a member so that Made, ActiveCopies and IdleCount can be asked about the same
// object that the platform was given.
struct ShatterLevel : ContactsLevel {
  // A platform across the track at distance 5, turned 30 degrees, 3 units deep.
  PlatformPlayerHit& AddPlatform(const char* tag) {
    SceneObject& platform = AddVolume("Platform", tag, 5.0f, {4, 4, 3});
    platform.transform().SetLocalRotation(kTurned);
    auto& hit = platform.AddComponent<PlatformPlayerHit>();
    hit.PlatformDeathEffect = shatter;
    return hit;
  }
  std::shared_ptr<BuiltTemplate> shatter = std::make_shared<BuiltTemplate>("Shatter");
};

TEST(PlatformPlayerHit, OnlyAnInvincibleBallShattersItAndAnObstacleTagStillCountsForTheBall) {
  struct Case {
    bool invincible;
    const char* tag;
    bool shatters;
    bool ballDies;
    Felt felt;
  };
  const Case cases[] = {
      {true, "Obstacle", true, false, {"HeavyImpact"}},
      {true, "Untagged", true, false, {}},
      {false, "Obstacle", false, true, {"Failure"}},
      {false, "Untagged", false, false, {}},
  };
  // A new level for each case, because a switched-off platform or a ball that can no longer move
  // would spoil the next one.
  for (const Case& c : cases) {
    ShatterLevel level;
    PlatformPlayerHit& hit = level.AddPlatform(c.tag);
    level.flag().isInvincible = c.invincible;
    // On the centre line the turned box ends at about 6.7 (5 + 1.5 / cos 30 degrees), so a ball
    // that survives has gone right through by 8.
    level.RollTo(8.0f);
    const std::string what = std::string(c.invincible ? "invincible, " : "not invincible, ") + c.tag;
    EXPECT_EQ(hit.PlatformDead, c.shatters) << what;
    EXPECT_EQ(hit.object().activeSelf(), !c.shatters) << what;
    EXPECT_EQ(level.Made(*level.shatter), c.shatters ? 1 : 0) << what;
    EXPECT_EQ(level.ball().CanMove, !c.ballDies) << what;
    EXPECT_EQ(level.Haptics(), c.felt) << what;
  }
}

TEST(PlatformPlayerHit, TheShatterPlaysAtTheBallWithThePlatformsTurnAndGoesBackAfterASecond) {
  ShatterLevel level;
  level.AddPlatform("Untagged");
  level.flag().isInvincible = true;
  level.RollTo(2.0f);
  glm::vec3 ballAtContact{0.0f};
  while (level.ActiveCopies(*level.shatter).empty() && level.ball().distanceTravelled < 8.0f) {
    // Taken before the frame runs, so on leaving the loop it holds where the ball stood when the
    // frame with the contact began. The bound of 8 ends the loop when nothing shatters, and the
    // size check below then fails.
    ballAtContact = level.ball().transform().position();
    level.Frames(1);
  }
  const std::vector<SceneObject*> shown = level.ActiveCopies(*level.shatter);
  ASSERT_EQ(shown.size(), 1u);
  SceneObject& effect = *shown[0];
  EXPECT_NEAR(glm::distance(effect.transform().position(), ballAtContact), 0.0f, 1e-4f);
  EXPECT_LT(effect.transform().position().z, 4.0f) << "at the ball's front edge contact, not the platform's centre";
  // A quaternion and its negative are the same turn, hence the absolute value.
  EXPECT_NEAR(glm::abs(glm::dot(effect.transform().rotation(), kTurned)), 1.0f, 1e-5f);
  EXPECT_EQ(effect.parent(), nullptr);
  level.Frames(55);
  EXPECT_TRUE(effect.activeSelf());
  level.Frames(10);
  EXPECT_FALSE(effect.activeSelf()) << "back in the pool after 1 s";
}

TEST(PlatformPlayerHit, EnteredAgainItShattersOnlyOnce) {
  ShatterLevel level;
  PlatformPlayerHit& hit = level.AddPlatform("Untagged");
  level.flag().isInvincible = true;
  level.RollTo(2.0f);
  while (!hit.PlatformDead && level.ball().distanceTravelled < 8.0f) level.Frames(1);
  ASSERT_TRUE(hit.PlatformDead);
  // Stopped so that the ball is still inside when the platform comes back.
  level.ball().isMoving = false;
  hit.object().SetActive(true);  // the ball is still inside: its volume reports a new enter
  level.Frames(3);
  EXPECT_TRUE(hit.object().activeSelf()) << "a shattered platform does nothing more";
  // Three frames are too few for the first effect to go back, so a second shatter would show here
  // as a second copy.
  EXPECT_EQ(level.ActiveCopies(*level.shatter).size(), 1u);
  EXPECT_EQ(level.pool().IdleCount(*level.shatter), 0);
}

TEST(PlatformPlayerHit, APlatformListedBeforeTheBallStillFindsIt) {
  auto shatter = std::make_shared<BuiltTemplate>("Shatter");
  Engine engine;
  engine.SetSceneSource(std::make_unique<CodeScenes>(
      std::vector<CodeScenes::Scene>{{"Level", [&](Engine& e) {
                                        // No ball exists yet when the platform gets its component,
                                        // so a lookup made at that moment would leave cpi empty.
                                        SceneObject& platform = e.CreateObject("Platform");
                                        platform.AddComponent<BoxCollider>().isTrigger = true;
                                        platform.AddComponent<PlatformPlayerHit>().PlatformDeathEffect = shatter;
                                        SceneObject& ball = e.CreateObject("Ball");
                                        ball.SetTag("Player");
                                        ball.transform().SetLocalPosition({0, 0, -5});
                                        ball.AddComponent<CheckpointInvincibility>().isInvincible = true;
                                        ball.AddComponent<SphereCollider>();
                                      }}}));
  ASSERT_TRUE(engine.LoadNow(0));
  engine.FindByPath("Ball")->transform().SetLocalPosition({0, 0, 0});
  engine.RunFrame(0.02f);
  auto* hit = engine.FindByPath("Platform")->Find<PlatformPlayerHit>();
  EXPECT_TRUE(hit->PlatformDead);
  EXPECT_EQ(&hit->cpi->object(), engine.FindByPath("Ball"));
}

}  // namespace
}  // namespace rp
