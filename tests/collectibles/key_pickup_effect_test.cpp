/*
 * Checks what happens when a key touches the ball or the end trigger. Play starts as from the
 * menu, a faster ball catches a key that is past its gate, and the tests compare the stored total,
 * the in-memory total, the sound, the tween and the spawned effect. A key that meets the end
 * trigger leaves play without being counted. The remaining tests cover other volumes, game over,
 * the 32-bit limit and missing parts.
 */
#include "collectibles/key_pickup_effect.h"

#include <gtest/gtest.h>

#include <limits>

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/key_fixture.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::KeyLevel;
using testing::KeyOptions;
using Names = std::vector<std::string>;

// Play started from the main menu, as the play button does it, with a ball fast enough to
// catch a key that rides at its defaults.
void StartFromMenu(KeyLevel& level) {
  level.ui().OnStartGameUI();
  level.ball().NormalSpeed = 20.0f;
  level.ball().isMoving = true;
}

// Rolls until the key is gone or `frames` have passed.
void RollUntilTheKeyIsGone(KeyLevel& level, int frames = 600) {
  // Stops right after the frame in which the key went inactive, so callers can time what follows
  // from the pickup itself. The frame limit ends the loop if the key is never taken, and callers
  // must therefore check the key's state themselves.
  for (int i = 0; i < frames && level.key->object().activeSelf(); ++i) level.Frames(1);
}

TEST(KeyPickupEffect, TheBallTakesTheKeyPastTheGateAndTheTotalIsSavedAtOnce) {
  testing::TempFolder folder;
  // Distance 25 is past the gate at 20, so the collider is open. The save folder is given so that
  // the total can be read back from disk.
  KeyLevel level(KeyOptions{.start = 25, .storedKeys = 2, .saveFolder = folder.path()});
  StartFromMenu(level);
  RollUntilTheKeyIsGone(level);

  ASSERT_FALSE(level.key->object().activeSelf()) << "the whole key is out of play";
  EXPECT_EQ(GameManager::Keys, 3);
  EXPECT_EQ(level.engine.prefs().GetInt(keys::Keys), 3);
  Log quiet;
  // A second store opened on the same folder sees what was saved, not what the running engine
  // holds in memory.
  EXPECT_EQ(PreferenceStore(folder.path(), quiet).GetInt(keys::Keys), 3) << "saved right after the pickup";
  EXPECT_EQ(level.Sounds(), Names{"KeyPickUpEffect"});
  EXPECT_EQ(level.pickupTween->state(), Tween::State::Running) << "\"KPU1\" played";

  const std::vector<SceneObject*> effects = level.Effects();
  ASSERT_EQ(effects.size(), 1u);
  const Transform& ball = level.ball().transform();
  // Contacts come before the frame's roll, so the ball has gone on by one frame's worth since.
  const glm::vec3 touchedAt = ball.position() - glm::vec3(0, 0, 20.0f / 60.0f);
  EXPECT_LT(glm::distance(effects[0]->transform().position(), touchedAt), 1e-3f)
      << "made where the ball touched the key";
  EXPECT_EQ(effects[0]->transform().rotation(), ball.rotation());
  // Counted from the pickup, 178 frames are 2.97 s and 181 are 3.02 s, so the two checks lie
  // either side of the 3 s lifetime.
  level.Frames(178);
  EXPECT_EQ(level.Effects().size(), 1u) << "2.97 s later";
  level.Frames(3);
  EXPECT_TRUE(level.Effects().empty()) << "removed 3 s after it was made";
  level.Frames(300);
  EXPECT_EQ(GameManager::Keys, 3) << "taken once";
}

TEST(KeyPickupEffect, BeforeTheGateTheBallRollsThroughTheKey) {
  // Only the ball is set moving and play is not started, so the key stays at 10, below the gate at
  // 20, with its collider closed.
  KeyLevel level(KeyOptions{.start = 10});
  level.ball().isMoving = true;
  level.Frames(150);
  ASSERT_GT(level.ball().distanceTravelled, 11.0f) << "the ball has passed the key";
  EXPECT_TRUE(level.key->object().activeSelf());
  EXPECT_EQ(level.engine.prefs().GetInt(keys::Keys), 0);
  EXPECT_TRUE(level.Sounds().empty());
}

TEST(KeyPickupEffect, AKeyThatReachesTheEndTriggerIsLostAndTheTotalStays) {
  // The key starts beyond HalfwayDistance and rides at 2 units a second, so the 9.5 units to the
  // zone take 4.75 s, or 285 frames, well inside the 600 that the loop allows.
  KeyLevel level(KeyOptions{.start = 80, .halfway = 40, .storedKeys = 4});
  level.StartPlay();
  RollUntilTheKeyIsGone(level);
  ASSERT_FALSE(level.key->object().activeSelf());
  EXPECT_NEAR(level.key->distanceTravelled, 89.5f, 0.1f) << "stopped where its volume met the zone";
  EXPECT_EQ(level.Sounds(), Names{"KeyLostSound"});
  EXPECT_EQ(GameManager::Keys, 4);
  EXPECT_EQ(level.engine.prefs().GetInt(keys::Keys), 4);
  // Still Ready, because the pickup animation belongs to a key that is taken, not to one that is
  // lost.
  EXPECT_EQ(level.pickupTween->state(), Tween::State::Ready);
  const std::vector<SceneObject*> effects = level.Effects();
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->transform().position(), glm::vec3(0, 0, 90)) << "shown at the end trigger";
}

TEST(KeyPickupEffect, OtherVolumesAreIgnoredWithoutAWord) {
  KeyLevel level(KeyOptions{.start = 30});
  for (const char* tag : {"Untagged", "Coin", "Obstacle", "Checkpoint"}) {
    SceneObject& volume = level.engine.CreateObject(tag);
    volume.SetTag(tag);
    // The same spot as the key, whose gate is open at 30, so the volumes really overlap it and
    // being ignored is not just a matter of distance.
    volume.transform().SetLocalPosition({0, 0, 30});
    volume.AddComponent<SphereCollider>().isTrigger = true;
  }
  level.Frames(10);
  EXPECT_TRUE(level.key->object().activeSelf());
  EXPECT_TRUE(level.Sounds().empty());
  EXPECT_TRUE(level.Effects().empty());
  EXPECT_TRUE(level.journal.lines.empty()) << level.journal.lines[0];
}

// The pickup adds to what the store holds: a restore or a stored write made after the level
// loaded its in-memory total is kept, and game over takes the key back to the snapshot.
TEST(KeyPickupEffect, ThePickupKeepsEarlierWritesAndGameOverTakesTheKeyBack) {
  KeyLevel level(KeyOptions{.start = 25, .storedKeys = 2});
  PreferenceStore& prefs = level.engine.prefs();
  // The store goes from 2 to 7 before play starts, so the snapshot is 7 and the pickup makes 8.
  // Adding the key to the total held in memory since the load would have stored 3 and lost the
  // five.
  progress::StoredWrite(level.game.gm(), keys::Keys, 5);
  StartFromMenu(level);
  EXPECT_EQ(level.game.gm().KeysAtLevelStart, 7);
  RollUntilTheKeyIsGone(level);
  EXPECT_EQ(prefs.GetInt(keys::Keys), 8) << "the stored write is not undone";

  level.ui().PreGameOver();
  level.ui().GameOverAndEnded();
  EXPECT_EQ(prefs.GetInt(keys::Keys), 7) << "back to the snapshot of the start";
  // The reload takes place in this frame, and the total is checked again after it to show that
  // loading the level does not bring the lost key back.
  level.Frames(1);
  EXPECT_EQ(level.engine.activeScene().index, 1) << "the level is loaded again";
  EXPECT_EQ(prefs.GetInt(keys::Keys), 7);
}

// A fortune of keys at the 32-bit limit stays there instead of wrapping to a negative total.
TEST(KeyPickupEffect, AKeyTakenAtTheLimitLeavesTheTotalThere) {
  KeyLevel level(KeyOptions{.start = 25, .storedKeys = std::numeric_limits<int32_t>::max()});
  StartFromMenu(level);
  RollUntilTheKeyIsGone(level);
  EXPECT_EQ(level.engine.prefs().GetInt(keys::Keys), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(GameManager::Keys, std::numeric_limits<int32_t>::max());
}

TEST(KeyPickupEffect, AMissingEffectOrSoundPlayerCostsNoKey) {
  struct Case {
    const char* what;
    void (*spoil)(KeyLevel&);
    const char* error;
  };
  // Each part is removed after the level is built and before play starts, so the fault is met at
  // the pickup. With no stored keys to begin with, the total must still reach 1.
  const Case cases[] = {
      {"no template", [](KeyLevel& l) { l.contacts->KeyPickUpEffect.reset(); },
       "Key: KeyPickupEffect.KeyPickUpEffect has no template; no effect shown"},
      {"no sound player", [](KeyLevel&) { AudioManager::ResetClassFields(); },
       "Key: KeyPickupEffect: no AudioManager to play \"KeyPickUpEffect\""},
  };
  for (const Case& c : cases) {
    KeyLevel level(KeyOptions{.start = 25});
    c.spoil(level);
    StartFromMenu(level);
    RollUntilTheKeyIsGone(level);
    EXPECT_FALSE(level.key->object().activeSelf()) << c.what;
    EXPECT_EQ(level.engine.prefs().GetInt(keys::Keys), 1) << c.what;
    const auto errors = std::count_if(level.journal.lines.begin(), level.journal.lines.end(),
                                      [&](const std::string& l) { return l.find(c.error) != std::string::npos; });
    EXPECT_EQ(errors, 1) << c.what;
  }
}

}  // namespace
}  // namespace rp
