/*
 * Rolls a ball with a larger trigger sphere on a child object past a pole beside the track, and
 * checks that the pole leaving the sphere creates an effect for a limited time. The fixture builds
 * the geometry; the tests vary the pole's tag and the ball's invincible flag, both of which can
 * suppress the effect.
 */
#include "track/near_miss_trigger.h"

#include <gtest/gtest.h>

#include "tests/support/contacts_fixture.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::ContactsLevel;

// The ball with a near-miss volume (radius 1.5) on a child, and a thin pole 1.2 beside the track:
// the pole passes through the volume without touching the ball (radius 0.5).
struct NearMissLevel : ContactsLevel {
  NearMissLevel() {
    SceneObject& volume = engine.CreateObject("NearMissVolume", &ball().object());
    volume.AddComponent<SphereCollider>().isTrigger = true;
    volume.Find<SphereCollider>()->radius = 1.5f;
    trigger = &volume.AddComponent<NearMissTrigger>();
    trigger->NearMissEffect = effect;
  }
  SceneObject& AddPole(const char* tag) {
    SceneObject& pole = AddVolume("Pole", tag, 5.0f, {0.2f, 2, 0.2f}, false);
    // The pole is 0.2 wide, so its near side is 1.1 from the ball's path: inside the sphere's 1.5
    // but clear of the ball's 0.5.
    pole.transform().SetLocalPosition({1.2f, pole.transform().localPosition().y, pole.transform().localPosition().z});
    return pole;
  }
  NearMissTrigger* trigger = nullptr;
  std::shared_ptr<BuiltTemplate> effect = std::make_shared<BuiltTemplate>("PoleNearMiss");
};

TEST(NearMissTrigger, OnAChildOfTheBallItTakesTheBallsFlag) {
  NearMissLevel level;
  EXPECT_EQ(level.trigger->cpi.get(), &level.flag());
}

TEST(NearMissTrigger, AnObstacleLeavingTheVolumeMakesAFreshEffectThereForTwoSeconds) {
  struct Case {
    const char* tag;
    bool invincible;
    bool effect;
  };
  const Case cases[] = {{"Obstacle", false, true}, {"Obstacle", true, false}, {"Untagged", false, false}};
  for (const Case& c : cases) {
    NearMissLevel level;
    level.AddPole(c.tag);
    level.flag().isInvincible = c.invincible;
    glm::vec3 volumeWhenLeft{0.0f};
    // The volume's position is noted before each frame, giving the place it had when the exit was
    // handled. Cases without an effect run the full 240 frames, or 4 s.
    for (int i = 0; i < 240 && level.ActiveCopies(*level.effect).empty(); ++i) {
      volumeWhenLeft = level.trigger->transform().position();
      level.ball().isMoving = true;
      level.Frames(1);
    }
    const std::string what = std::string(c.tag) + (c.invincible ? ", invincible" : "");
    const std::vector<SceneObject*> shown = level.ActiveCopies(*level.effect);
    EXPECT_TRUE(level.ball().CanMove) << "the pole never touched the ball: " << what;
    EXPECT_TRUE(level.CoinImages().empty()) << "the ball's own near-miss rule is for NearMiss volumes: " << what;
    if (!c.effect) {
      EXPECT_TRUE(shown.empty()) << what;
      continue;
    }
    ASSERT_EQ(shown.size(), 1u);
    // A reference is needed because the object is destroyed later, when a plain pointer could no
    // longer be asked about it.
    ObjectRef made = shown[0];
    EXPECT_FALSE(level.pool().IsOut(*made)) << "made afresh, not pooled";
    EXPECT_NEAR(glm::distance(made->transform().position(), volumeWhenLeft), 0.0f, 1e-4f);
    level.ball().isMoving = false;
    // 115 frames are 1.92 s and 125 are 2.08 s, on either side of the 2 s lifetime.
    level.Frames(115);
    EXPECT_FALSE(made.IsMissing()) << "1.92 s later";
    level.Frames(10);
    EXPECT_TRUE(made.IsMissing()) << "removed 2 s after it was made";
  }
}

}  // namespace
}  // namespace rp
