/*
 * Rolls a ball through volumes placed along a track and checks what contact with a checkpoint, an
 * obstacle, a coin or a near-miss volume leaves behind, both with and without the ball's
 * invincible flag. A test builds a fresh level, places volumes by distance, sets the flag and then
 * rolls, since the flag is read when the contact happens. Results are read back from the ball's
 * fields, the haptics, the UI panels, the object pool, the stored preferences and the log. The
 * haptics are compared as an ordered list over the whole roll, so an extra or missing contact
 * fails a test too.
 */
#include "track/collision_controller.h"

#include <gtest/gtest.h>

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/contacts_fixture.h"

namespace rp {
namespace {

using testing::ContactsLevel;
using Felt = std::vector<std::string>;

// Sits on the ball after its contact rules and notes what the same contact still shows of a coin.
class CoinProbe : public Component {
 public:
  // Values are copied at the moment of contact, because the coin is gone and the ball has moved on
  // by the time the test looks.
  struct Seen {
    glm::vec3 ball;
    double time;
    bool removalAsked;
    bool stillFound;
  };
  std::vector<Seen> seen;
  // Looking the coin up by its path and getting the same object back shows that removal is
  // deferred: the request is already set, yet the scene still holds the coin.
  void OnTriggerEntered(Collider& other) override {
    SceneObject& coin = other.object();
    if (!coin.CompareTag("Coin")) return;
    seen.push_back({transform().position(), engine().time().time(), coin.removalRequested(),
                    engine().FindByPath(coin.Path()) == &coin});
  }
};

// The tolerance is absolute and serves both world and screen positions, which go through
// projection and so need not match bit for bit.
bool SamePoint(glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-3f; }

TEST(CollisionController, ACheckpointCountsOnlyWhileTheBallIsNotInvincible) {
  struct Case {
    bool invincible;
    float fillAfter;
    bool respawnPointMoves;
    Felt felt;
  };
  // The fill starts at 2, so an ignored checkpoint (still 2) can be told from a counted one (7).
  // The haptic differs as well, so an invincible pass is felt but changes nothing.
  const Case cases[] = {
      {false, 7.0f, true, {"MediumImpact"}},
      {true, 2.0f, false, {"Selection"}},
  };
  for (const Case& c : cases) {
    ContactsLevel level;
    level.AddVolume("Checkpoint", "Checkpoint", 3.0f);
    level.gm().VisitPickUp = 2.0f;
    level.flag().isInvincible = c.invincible;
    level.RollTo(5.0f);
    EXPECT_EQ(level.gm().VisitPickUp, c.fillAfter) << "invincible " << c.invincible;
    if (c.respawnPointMoves) {
      // Contact begins when the front of the ball reaches the volume, not when the centres meet,
      // so the stored distance lies short of the 3.0 where the checkpoint was placed.
      EXPECT_NEAR(level.ball().LastCheckPointPos, 2.4f, 0.1f) << "the distance at the moment of contact";
    } else {
      EXPECT_EQ(level.ball().LastCheckPointPos, 0.0f);
    }
    EXPECT_EQ(level.Haptics(), c.felt) << "invincible " << c.invincible;
  }
}

TEST(CollisionController, ARespawnReturnsToTheLastCheckpointPassedWhileNotInvincible) {
  ContactsLevel level;
  level.AddVolume("Checkpoint A", "Checkpoint", 3.0f);
  level.AddVolume("Checkpoint B", "Checkpoint", 8.0f);
  level.AddVolume("Wall", "Obstacle", 12.0f);
  level.RollTo(5.0f);
  // Kept before B is reached, so the final check can tell A's distance from one overwritten at B.
  const float atA = level.ball().LastCheckPointPos;
  level.flag().isInvincible = true;
  level.RollTo(10.0f);
  // The flag must be cleared after B and before the wall at 12. Cleared earlier, B would count;
  // left set, the ball would roll through the wall and there would be no death to respawn from.
  level.flag().isInvincible = false;
  level.RollTo(20.0f);
  ASSERT_FALSE(level.ball().CanMove) << "the wall killed it";
  // No frame runs between this start and the next check, so the routine has to put the distance
  // back before its first wait.
  level.ball().StartRoutine(level.ball().CheckPointRespawnRoutine());
  EXPECT_EQ(level.ball().distanceTravelled, atA);
  EXPECT_EQ(level.Haptics(), (Felt{"MediumImpact", "Selection", "Failure"}));
}

TEST(CollisionController, AnObstacleKillsTheBallAndShowsTheSelectedSkinsDeathEffect) {
  struct Case {
    int32_t skin;
    const char* effect;  // null: the skin has none
  };
  // Skins 0 and 1 have an effect of their own. 2 and -1 try an index above and one below those,
  // where the death must still run to its end without an effect.
  const Case cases[] = {{0, "DeathEffect0"}, {1, "DeathEffect1"}, {2, nullptr}, {-1, nullptr}};
  for (const Case& c : cases) {
    ContactsLevel level;
    level.gm().SelectedSkinIndex = c.skin;
    level.AddVolume("Wall", "Obstacle", 4.0f, {4, 4, 0.2f}, false);
    level.RollTo(6.0f);
    BallController& ball = level.ball();
    const std::string what = "skin " + std::to_string(c.skin);
    EXPECT_FALSE(ball.isMoving) << what;
    EXPECT_FALSE(ball.CanMove) << what;
    EXPECT_FALSE(ball.object().Find<SphereCollider>()->enabled()) << what;
    EXPECT_FALSE(ball.object().Find<MeshRenderer>()->enabled()) << what;
    // The wall at 4 is 0.2 deep and the ball's radius is 0.5, so they touch near 3.4. The limit of
    // 3.6 leaves a little room for the distance covered in one step.
    EXPECT_LT(ball.distanceTravelled, 3.6f) << "stopped where it touched the wall";
    EXPECT_EQ(level.Haptics(), Felt{"Failure"}) << what;
    EXPECT_TRUE(level.panel("EndGameUI").activeSelf()) << "the game-over screen comes up in any case";

    std::vector<SceneObject*> shown;
    // Copies of all the death effects are gathered, not just the expected one, so the size check
    // below also catches a second effect from another skin.
    for (const auto& effect : level.deathEffects) {
      for (SceneObject* copy : level.ActiveCopies(*effect)) shown.push_back(copy);
    }
    if (!c.effect) {
      EXPECT_TRUE(shown.empty()) << what;
      const std::string error = "CollisionController.DeathEffect has no entry for skin index " + std::to_string(c.skin);
      EXPECT_EQ(std::count_if(level.journal.lines.begin(), level.journal.lines.end(),
                              [&](const std::string& l) { return l.find(error) != std::string::npos; }),
                1)
          << what;
      continue;
    }
    ASSERT_EQ(shown.size(), 1u) << what;
    SceneObject& effect = *shown[0];
    EXPECT_EQ(effect.name(), c.effect);
    EXPECT_TRUE(SamePoint(effect.transform().position(), ball.transform().position())) << what;
    EXPECT_EQ(effect.transform().rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(effect.parent(), nullptr);
    // At 60 frames a second, 292 frames are 4.87 s and the 10 after them make 5.03 s, so the two
    // checks close in on the 5 s from both sides.
    level.Frames(292);
    EXPECT_TRUE(effect.activeSelf()) << "4.87 s after death";
    level.Frames(10);
    // The reference can still be read here because the pool switches the copy off and keeps it
    // instead of destroying it.
    EXPECT_FALSE(effect.activeSelf()) << "taken back 5 s after death";
    EXPECT_FALSE(level.pool().IsOut(effect));
  }
}

TEST(CollisionController, AnInvincibleBallRollsThroughObstaclesWithOnlyAHeavyImpact) {
  ContactsLevel level;
  level.flag().isInvincible = true;
  level.AddVolume("Wall", "Obstacle", 4.0f);
  level.RollTo(8.0f);
  EXPECT_GE(level.ball().distanceTravelled, 8.0f);
  EXPECT_TRUE(level.ball().CanMove);
  EXPECT_FALSE(level.panel("EndGameUI").activeSelf());
  EXPECT_EQ(level.Haptics(), Felt{"HeavyImpact"});
  EXPECT_TRUE(level.ActiveCopies(*level.deathEffects[0]).empty());
}

TEST(CollisionController, EveryCoinBurstsIntoFiveImagesOffsetByMinusOneOrZeroAlongX) {
  for (const bool invincible : {false, true}) {
    ContactsLevel level;
    // Components hear of a contact in the order they were added, so the probe must come after
    // those the level gave the ball, and before the roll.
    auto& probe = level.ball().object().AddComponent<CoinProbe>();
    level.flag().isInvincible = invincible;
    const float coinsAt[] = {3.0f, 3.5f, 4.0f, 4.5f};
    std::vector<ObjectRef> coins;
    for (float z : coinsAt) coins.push_back(level.AddVolume("Coin", "Coin", z));
    // Read before the roll, so the check compares against whatever the level started with and not
    // against an assumed zero.
    const int32_t storedCoins = level.engine.prefs().GetInt(keys::Coins);
    level.RollTo(5.5f);
    const std::string what = invincible ? "invincible" : "not invincible";

    ASSERT_EQ(probe.seen.size(), 4u) << what;
    for (const ObjectRef& coin : coins) EXPECT_TRUE(coin.IsMissing()) << "removed at the end of the frame";
    for (const auto& seen : probe.seen) {
      EXPECT_TRUE(seen.removalAsked && seen.stillFound) << "removal asked, yet the same contact still finds the coin";
    }
    EXPECT_EQ(level.Haptics(), Felt(4, "Selection")) << what;
    EXPECT_EQ(level.engine.prefs().GetInt(keys::Coins), storedCoins) << "the burst counts nothing";

    const std::vector<SceneObject*> images = level.CoinImages();
    ASSERT_EQ(images.size(), 20u) << what;
    // Each image is compared with 12 candidates, 4 contacts times 3 offsets, and a match adds 1 to
    // the slot dx + 1. The contacts happened at different distances, so their projected points
    // differ and an image should match one candidate: 20 images give a total of 20.
    int byOffset[3] = {0, 0, 0};  // -1, 0, +1
    for (SceneObject* image : images) {
      EXPECT_EQ(image->transform().rotation(), glm::quat(1, 0, 0, 0));
      const glm::vec3 at = image->transform().position();
      for (const auto& seen : probe.seen) {
        for (int dx = -1; dx <= 1; ++dx) {
          byOffset[dx + 1] += SamePoint(at, level.camera->WorldToScreenPoint(seen.ball + glm::vec3(dx, 0, 0)));
        }
      }
    }
    // How the images divide between the two offsets is left open; both just have to occur among
    // the 20.
    EXPECT_GT(byOffset[0], 0) << what;
    EXPECT_GT(byOffset[1], 0) << what;
    EXPECT_EQ(byOffset[0] + byOffset[1], 20) << "every image sits at a projected point";
    EXPECT_EQ(byOffset[2], 0) << "never +1";

    while (level.CoinImages().size() == 20u) level.Frames(1);
    // The loop stops at the first frame in which the count changes, so finding 15 means that five
    // images went in that one frame.
    EXPECT_EQ(level.CoinImages().size(), 15u) << "the first coin's five go back together";
    EXPECT_NEAR(level.engine.time().time(), probe.seen[0].time + 1.1, 1.0 / 60.0) << "1.1 s after the contact";
    level.Frames(30);
    EXPECT_TRUE(level.CoinImages().empty());
    // All 20 images are idle in the pool, which shows they were handed back and not destroyed.
    EXPECT_EQ(level.pool().IdleCount(*level.coinImage), 20);
  }
}

TEST(CollisionController, LeavingANearMissVolumePlacesOneEffectAndOneCoinImageUnlessInvincible) {
  for (const bool invincible : {false, true}) {
    // A diagonal track, so that the ball's rotation is not the identity.
    ContactsLevel level({{0, 0, 0}, {20, 0, 20}});
    level.flag().isInvincible = invincible;
    level.AddVolume("Near miss", "NearMiss", 4.0f, {4, 4, 1});
    // Crossed before the roll ends at 10, so an effect for leaving just any volume would raise the
    // counts below above one.
    level.AddVolume("Something else", "Untagged", 8.0f);
    glm::vec3 ballWhenLeft{0.0f};
    level.RollTo(3.0f);
    // The position is taken before each frame runs, so on exit it holds where the ball was when
    // that frame began, which is where the effect is expected. The limit of 60 frames ends the
    // loop for the invincible ball, which gets no effect.
    for (int i = 0; i < 60 && level.ActiveCopies(*level.nearMissEffect).empty(); ++i) {
      ballWhenLeft = level.ball().transform().position();
      level.Frames(1);
    }
    level.RollTo(10.0f);
    const std::string what = invincible ? "invincible" : "not invincible";
    const std::vector<SceneObject*> effects = level.ActiveCopies(*level.nearMissEffect);
    const std::vector<SceneObject*> images = level.CoinImages();
    if (invincible) {
      EXPECT_TRUE(effects.empty());
      EXPECT_TRUE(images.empty());
      continue;
    }
    ASSERT_EQ(effects.size(), 1u);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_TRUE(level.pool().IsOut(*effects[0])) << "from the pool";
    EXPECT_TRUE(SamePoint(effects[0]->transform().position(), ballWhenLeft));
    const glm::quat turn = level.ball().transform().rotation();
    // A quaternion and its negative describe the same turn, hence the absolute value. The ball's
    // present rotation can stand for the one at the exit because the track is straight.
    EXPECT_NEAR(glm::abs(glm::dot(effects[0]->transform().rotation(), turn)), 1.0f, 1e-4f)
        << "with the ball's rotation";
    EXPECT_TRUE(SamePoint(images[0]->transform().position(), level.camera->WorldToScreenPoint(ballWhenLeft)));
    EXPECT_EQ(images[0]->parent(), level.ui().EmptyCoinsUI.get());
    EXPECT_TRUE(level.Haptics().empty());
  }
}

TEST(CollisionController, WithoutAMainCameraTheCoinIsStillTakenAndTheFaultLogged) {
  ContactsLevel level;
  // The main camera is found by its tag, so changing the tag hides it while the camera object
  // itself stays in the scene.
  level.camera->object().SetTag("Untagged");
  ObjectRef coin = level.AddVolume("Coin", "Coin", 3.0f);
  level.RollTo(5.0f);
  EXPECT_TRUE(coin.IsMissing());
  EXPECT_TRUE(level.CoinImages().empty());
  EXPECT_TRUE(std::any_of(level.journal.lines.begin(), level.journal.lines.end(),
                          [](const std::string& l) { return l.find("no main camera") != std::string::npos; }));
  EXPECT_TRUE(level.ball().CanMove) << "the ball rolls on";
}

}  // namespace
}  // namespace rp
