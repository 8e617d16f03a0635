/*
 * Rolls a ball into the end of a level and checks the timed ending that follows: the chest
 * appears, opens and bursts coins, and the level-complete screen shows 3.2 s after entry. Two
 * builds of the ending, one run by EndTrigger and one by EndTriggerS2 with EndingChest, go through
 * most tests by way of kVariants. EndLevel provides the scene and a timeline of named events.
 * Tests take the entry time from Arrive, run on, and compare event times with it.
 */
#include "level_end/end_trigger.h"

#include <gtest/gtest.h>

#include "tests/level_end/level_end_fixture.h"

namespace rp {
namespace {

using testing::Ending;
using testing::EndLevel;
using testing::EndLevelOptions;
using Seen = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;

// Rolls the ball into the end trigger and returns the game time it entered at.
double Arrive(EndLevel& level) {
  level.RollTo(EndLevel::kEndAt + 0.5f);
  const double entry = level.First("sound Victory");
  EXPECT_GT(entry, 0.0) << "the ball reached the end trigger";
  return entry;
}

// The time the animator's "OpenChest" went true, watched frame by frame up to `until`.
double OpenedAt(EndLevel& level, double until) {
  while (level.engine.time().time() < until) {
    if (level.animator().GetBool("OpenChest")) return level.engine.time().time();
    level.Frames(1);
  }
  return -1.0;
}

// What one build of the ending is expected to do. The times are seconds of game time after entry.
struct Variant {
  const char* name;
  Ending ending;
  Seen atEntry;
  double openAt;
  double burstAt;
  int pooledBursts;
  double burstGoneAt;  // the burst object removed, or the pooled copies back
};

const Variant kVariants[] = {
    {"EndTrigger",
     Ending::ByTrigger,
     {"tween ETC1", "tween ETC2", "+Chest", "sound Victory", "haptic Success"},
     2.2,
     2.7,
     0,
     7.7},
    {"EndTriggerS2",
     Ending::ByChest,
     {"+Chest", "tween ETC1", "tween ETC2", "sound Victory", "haptic Success"},
     1.5,
     2.3,
     8,
     7.3},
};

TEST(EndTrigger, TheChestIsHiddenUntilTheBallArrives) {
  for (const Variant& v : kVariants) {
    EndLevel level(EndLevelOptions{.ending = v.ending});
    EXPECT_FALSE(level.chest()->activeSelf()) << v.name;
    EXPECT_FALSE(level.engine.FindByPath("End/CoinBurst")->activeSelf()) << v.name;
  }
}

TEST(EndTrigger, TheEndingRunsItsStepsInOrderAndCompletesTheLevelAfterThreePointTwoSeconds) {
  for (const Variant& v : kVariants) {
    EndLevel level(EndLevelOptions{.ending = v.ending});
    const double entry = Arrive(level);
    EXPECT_EQ(level.timeline.At(entry), v.atEntry) << v.name;
    // This steps the level itself, so it must come before RunUntil, which would run past the
    // opening. The other times come from the timeline and can be read afterwards.
    EXPECT_NEAR(OpenedAt(level, entry + 4.0) - entry, v.openAt, kFrame) << v.name;
    // 8 s reaches past the last expected event, at 7.7 s.
    level.RunUntil(entry + 8.0);

    EXPECT_NEAR(level.First("+CoinBurst") - entry, v.burstAt, kFrame) << v.name;
    const std::vector<double> shown = level.timeline.TimesOf("+completeLevelUI");
    ASSERT_EQ(shown.size(), 1u) << v.name;
    EXPECT_NEAR(shown[0] - entry, 3.2, kFrame) << v.name;
    EXPECT_EQ(level.timeline.TimesOf("sound Victory").size(), 1u);
    EXPECT_EQ(level.animator().currentState, "Opened") << v.name;

    SceneObject* burst = level.engine.FindByPath("End/CoinBurst");
    const std::vector<SceneObject*> copies = level.ActiveCopiesOf(*level.chestCoins);
    EXPECT_TRUE(copies.empty()) << v.name << ": every pooled copy is back by now";
    // The eight copies are made along with the chest, so they sit idle in the pool even in the
    // build that does not use them.
    EXPECT_EQ(level.pool().IdleCount(*level.chestCoins), 8) << v.name << ": made with the chest, all back or never out";
    EXPECT_EQ(static_cast<int>(level.timeline.TimesOf("+ChestCoins").size()), v.pooledBursts) << v.name;
    // Without pooled copies the burst is an object of the scene that gets removed. With them that
    // object stays and the copies go back to the pool.
    if (v.pooledBursts == 0) {
      EXPECT_EQ(burst, nullptr) << "the trigger's own burst is removed";
      EXPECT_NEAR(level.First("-CoinBurst") - entry, v.burstGoneAt, kFrame);
    } else {
      EXPECT_NE(burst, nullptr) << "the chest's burst object stays";
      EXPECT_NEAR(level.First("-ChestCoins") - entry, v.burstGoneAt, kFrame) << v.name;
    }
  }
}

TEST(EndTrigger, TheEndingChestBurstsEightPooledCopiesAtItsRecordedTarget) {
  EndLevel level(EndLevelOptions{.ending = Ending::ByChest});
  const EndingChest& chest = *level.chest()->Find<EndingChest>();
  EXPECT_EQ(chest.targetPos, EndLevel::kTargetAt);
  EXPECT_EQ(level.pool().IdleCount(*level.chestCoins), 8) << "made when the chest is created";
  Transform& target = level.engine.FindByPath("End/Chest/Target")->transform();
  // The chest has already recorded the target's position, so after this move of 5 units the copies
  // tell whether the burst uses the recorded place or the current one.
  target.SetLocalPosition(target.localPosition() + glm::vec3(5, 0, 0));
  const double entry = Arrive(level);
  // The burst comes at 2.3 s, so at 2.4 s its copies are out and have not yet gone back.
  level.RunUntil(entry + 2.4);
  const std::vector<SceneObject*> copies = level.ActiveCopiesOf(*level.chestCoins);
  ASSERT_EQ(copies.size(), 8u);
  const glm::quat turn = level.engine.FindByPath("End/Chest/Target")->transform().rotation();
  for (SceneObject* copy : copies) {
    EXPECT_LT(glm::distance(copy->transform().position(), EndLevel::kTargetAt), 1e-4f)
        << "where the target was at the start";
    // A quaternion and its negative describe the same turn, so the sign of the dot product is
    // dropped and a size near 1 means equal rotations.
    EXPECT_GT(std::abs(glm::dot(copy->transform().rotation(), turn)), 1.0f - 1e-5f) << "turned as the target is";
    EXPECT_EQ(copy->parent(), nullptr);
    EXPECT_TRUE(level.pool().IsOut(*copy));
  }
  // Copies carry the template's name, so this counts those in use and those idle. A total above 8
  // would mean that the pool had to build more.
  int made = 0;
  for (const auto& object : level.engine.objects()) made += object->name() == level.chestCoins->Name();
  EXPECT_EQ(made, 8) << "the burst builds no more copies";
}

TEST(EndTrigger, WaitsFollowTheTimeScaleAndAPauseHoldsThem) {
  struct Case {
    float scale;
    double realSeconds;
  };
  // The waits add up to 3.2 s of game time, so the real time is 3.2 / scale: 6.4 s at half speed
  // and 1.6 s at double.
  const Case cases[] = {{1.0f, 3.2}, {0.5f, 6.4}, {2.0f, 1.6}};
  for (const Variant& v : kVariants) {
    for (const Case& c : cases) {
      EndLevel level(EndLevelOptions{.ending = v.ending});
      level.engine.time().SetTimeScale(c.scale);
      const double entry = Arrive(level);
      level.RunUntil(entry + 3.5);
      const double completed = level.First("+completeLevelUI");
      ASSERT_GT(completed, 0.0) << v.name << " at " << c.scale;
      // The timeline is in game time, and dividing by the scale turns it into real seconds.
      EXPECT_NEAR((completed - entry) / c.scale, c.realSeconds, 1.5 * kFrame) << v.name << " at " << c.scale;
    }
    EndLevel paused(EndLevelOptions{.ending = v.ending});
    const double entry = Arrive(paused);
    paused.ui().OnPause();
    // Game time stands still during these 600 frames, so the ending goes on from where it was held
    // and completes before entry + 3.3.
    paused.Frames(600);
    EXPECT_TRUE(paused.timeline.TimesOf("+completeLevelUI").empty()) << v.name << ": ten paused seconds";
    paused.ui().OnUnPause();
    paused.RunUntil(entry + 3.3);
    EXPECT_EQ(paused.timeline.TimesOf("+completeLevelUI").size(), 1u) << v.name;
  }
}

TEST(EndTrigger, OnlyTheBallStartsTheEndingAndEachEntryStartsItAgain) {
  for (const Variant& v : kVariants) {
    EndLevel level(EndLevelOptions{.ending = v.ending});
    SceneObject& crate = level.engine.CreateObject("Crate");
    crate.transform().SetLocalPosition({0, 0, EndLevel::kEndAt});
    // The crate sits right at the end with a trigger collider of its own, so it overlaps without
    // being the ball.
    crate.AddComponent<SphereCollider>().isTrigger = true;
    level.Frames(10);
    EXPECT_TRUE(level.timeline.TimesOf("sound Victory").empty()) << v.name;
    EXPECT_FALSE(level.chest()->activeSelf()) << v.name;

    Arrive(level);
    // 200 frames are 3.33 s, enough for the 3.2 s ending to complete.
    level.Frames(200);
    // Hidden again so that the second ending has something to show, as the timeline records the
    // screen becoming active.
    level.ui().completeLevelUI->SetActive(false);
    // Puts the ball 3 units before the end, out of the trigger, so that rolling on makes a second
    // entry.
    level.ball().distanceTravelled = EndLevel::kEndAt - 3.0f;
    level.RollTo(EndLevel::kEndAt + 0.5f);
    level.Frames(200);
    EXPECT_EQ(level.timeline.TimesOf("sound Victory").size(), 2u) << v.name;
    EXPECT_EQ(level.timeline.TimesOf("+completeLevelUI").size(), 2u) << v.name << ": completed once per entry";
  }
}

TEST(EndTrigger, EverySceneLoadRefreshesTheChest) {
  for (const Variant& v : kVariants) {
    EndLevel level(EndLevelOptions{.ending = v.ending});
    // The ending outlives the load, so what is checked below was done by the old object in answer
    // to the new scene.
    level.engine.MarkSurvivesLoads(level.end());
    // Null in the build that uses EndTriggerS2, and the branches below tell the two apart by it.
    EndTrigger* byTrigger = level.end().Find<EndTrigger>();
    if (byTrigger) {
      EXPECT_EQ(byTrigger->anim.get(), &level.animator()) << "found at its own scene's load";
      // Cleared so that a reference left over from the first load cannot pass for one found again.
      byTrigger->anim.Reset();
    }
    // Showing the chest first gives the load something to undo in the S2 build, and in the other
    // build it tests the lookup on a visible chest.
    level.chest()->SetActive(true);
    level.game.Load(2);
    ASSERT_NE(level.chest(), nullptr) << v.name;
    if (byTrigger) {
      EXPECT_EQ(byTrigger->anim.get(), &level.animator()) << "found again, though the chest is shown";
    } else {
      EXPECT_FALSE(level.chest()->activeSelf()) << "hidden again";
    }
  }
}

TEST(EndTrigger, BadSceneDataIsReportedAndTheLevelStillCompletes) {
  // One piece of scene data left out, the error expected for it, and whether the chest still opens
  // and the coins still burst. Completing the level is expected in all five cases.
  struct Case {
    const char* what;
    EndLevelOptions options;
    const char* error;
    bool opens;
    bool bursts;
  };
  const Case cases[] = {
      {"no chest",
       {.ending = Ending::ByTrigger, .withChest = false},
       "End: EndTrigger.levelTreasureChest is empty",
       true,
       true},
      {"no EndingChest below",
       {.ending = Ending::ByTrigger, .chestHasEndingChest = false},
       "End: EndTrigger.anim found no EndingChest",
       false,
       true},
      {"S2 without a chest",
       {.ending = Ending::ByChest, .withChest = false},
       "End: EndTriggerS2.levelTreasureChest is empty",
       true,
       true},
      {"S2 without EC",
       {.ending = Ending::ByChest, .chestHasEndingChest = false},
       "End: EndTriggerS2.EC is empty",
       false,
       false},
      {"burst without a pool",
       {.ending = Ending::ByChest, .burstHasPool = false},
       "End/Chest: EndingChest.CoinBurstEffect is empty or has no PoolComponent",
       true,
       true},
  };
  for (const Case& c : cases) {
    EndLevel level(c.options);
    // The error must be there before the ball has moved, so bad data shows up when the level loads
    // and not at its end.
    EXPECT_TRUE(level.Logged(c.error)) << c.what;
    const double entry = Arrive(level);
    level.RunUntil(entry + 4.0);
    EXPECT_EQ(level.timeline.TimesOf("+completeLevelUI").size(), 1u) << c.what;
    EXPECT_EQ(level.animator().GetBool("OpenChest"), c.opens) << c.what;
    // An event that did not happen has no positive time, so the comparison turns the lookup into a
    // yes or no.
    EXPECT_EQ(level.First("+CoinBurst") > 0.0, c.bursts) << c.what;
  }
}

}  // namespace
}  // namespace rp
