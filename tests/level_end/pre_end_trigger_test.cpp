/*
 * Rolls a ball through the pre-end trigger of EndLevel and checks on the timeline what follows:
 * the controls are taken while the ball keeps rolling, and three pairs of effects pop one after
 * another. Other tests put a foreign object into the trigger, or take away effects or the ball
 * reference to see which parts still run. Events are compared by game time and by their order
 * within a frame.
 */
#include "level_end/pre_end_trigger.h"

#include <gtest/gtest.h>

#include "tests/level_end/level_end_fixture.h"

namespace rp {
namespace {

using testing::EndLevel;
using testing::EndLevelOptions;
using Seen = std::vector<std::string>;

constexpr double kFrame = 1.0 / 60.0;
const char* const kEffects[] = {"L1", "L2", "L3", "R1", "R2", "R3"};

// Finds hidden effects as well, and gives null once the effect's object has been removed.
SceneObject* Effect(EndLevel& level, const std::string& name) { return level.engine.FindByPath("PreEnd/" + name); }

TEST(PreEndTrigger, TheSixEffectsAreOffWheneverTheTriggerIsEnabled) {
  EndLevel level;
  for (const char* name : kEffects) EXPECT_FALSE(Effect(level, name)->activeSelf()) << name << " after the load";
  for (const char* name : kEffects) Effect(level, name)->SetActive(true);
  // Drops the showing just noted, so that only what switching the trigger off and on does is
  // compared below.
  level.timeline.moments.clear();
  level.preEnd()->SetEnabled(false);
  level.preEnd()->SetEnabled(true);
  std::vector<std::string> hidden;
  for (const auto& m : level.timeline.moments) hidden.push_back(m.what);
  EXPECT_EQ(hidden, (Seen{"-L1", "-L2", "-L3", "-R1", "-R2", "-R3"}));
}

TEST(PreEndTrigger, TheBallRollsOnByItselfWhileThreePairsPopAThirdOfASecondApart) {
  EndLevel level;
  level.RollTo(EndLevel::kPreEndAt - 1.0f);
  ASSERT_TRUE(level.ball().CanMove);
  level.RollTo(EndLevel::kPreEndAt + 0.5f);
  const double entry = level.First("+L1");
  ASSERT_GT(entry, 0.0) << "the first pair shows when the ball enters";
  EXPECT_FALSE(level.ball().CanMove);
  EXPECT_TRUE(level.ball().isMoving);
  // The first pop sounds between its two effects, while in the later pairs the sound comes before
  // both.
  EXPECT_EQ(level.timeline.At(entry), (Seen{"+L1", "sound Pop", "+R1"}));

  // The finger no longer stops or starts the ball.
  level.Release();
  level.Frames(2);
  EXPECT_TRUE(level.ball().isMoving) << "lifting the finger does not stop it";
  level.Press();
  level.Frames(2);
  level.Release();
  level.Frames(2);
  EXPECT_TRUE(level.ball().isMoving);

  // The last pair shows at 0.70 s and goes 3 s later, at 3.70 s, so 4 s take in the whole
  // sequence.
  level.RunUntil(entry + 4.0);
  const std::vector<double> pops = level.timeline.TimesOf("sound Pop");
  ASSERT_EQ(pops.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(pops[i] - entry, 0.35 * i, kFrame) << "pop " << i;
  EXPECT_EQ(level.timeline.At(pops[1]), (Seen{"sound Pop", "+L2", "+R2"}));
  EXPECT_EQ(level.timeline.At(pops[2]), (Seen{"sound Pop", "+L3", "+R3"}));
  for (int pair = 0; pair < 3; ++pair) {
    for (const char* side : {"L", "R"}) {
      const std::string name = side + std::to_string(pair + 1);
      EXPECT_EQ(level.First("+" + name), pops[pair]) << name;
      EXPECT_NEAR(level.First("-" + name) - pops[pair], 3.0, kFrame) << name << " removed 3 s after it showed";
      EXPECT_EQ(Effect(level, name), nullptr) << name;
    }
  }
  // 25 units along is past the end trigger at 20, so the ball has rolled through that as well.
  EXPECT_GT(level.ball().distanceTravelled, EndLevel::kPreEndAt + 15.0f) << "still rolling";
  EXPECT_EQ(level.engine.time().timeScale(), 1.0f) << "nothing is paused";
}

TEST(PreEndTrigger, OnlyTheBallSetsItOff) {
  EndLevel level;
  SceneObject& other = level.engine.CreateObject("Crate");
  other.SetTag("Obstacle");
  // In the middle of the trigger volume, while the ball, without RollTo, stays short of it.
  other.transform().SetLocalPosition({0, 0, EndLevel::kPreEndAt});
  other.AddComponent<SphereCollider>().isTrigger = true;
  level.Frames(30);
  EXPECT_TRUE(level.ball().CanMove);
  EXPECT_TRUE(level.timeline.TimesOf("sound Pop").empty());
  for (const char* name : kEffects) EXPECT_FALSE(Effect(level, name)->activeSelf()) << name;
}

TEST(PreEndTrigger, MissingEffectsAreReportedAndTheRestStillPop) {
  struct Case {
    std::vector<std::string> empty;
    Seen secondPair;
  };
  const Case cases[] = {
      {{"CPosR2"}, {"sound Pop", "+L2"}},
      {{"CPosL1", "CPosR1", "CPosL2", "CPosR2", "CPosL3", "CPosR3"}, {"sound Pop"}},
  };
  for (const Case& c : cases) {
    EndLevel level(EndLevelOptions{.emptyEffects = c.empty});
    for (const std::string& field : c.empty) {
      EXPECT_TRUE(level.Logged("PreEnd: PreEndTrigger." + field + " is empty")) << field;
    }
    level.RollTo(EndLevel::kPreEndAt + 1.0f);
    EXPECT_FALSE(level.ball().CanMove);
    // The last pop comes 0.70 s after the entry, within these 60 frames of 1/60 s.
    level.Frames(60);
    const std::vector<double> pops = level.timeline.TimesOf("sound Pop");
    ASSERT_EQ(pops.size(), 3u) << c.empty.size() << " empty";
    EXPECT_EQ(level.timeline.At(pops[1]), c.secondPair);
  }
}

TEST(PreEndTrigger, WithoutItsBallItIsReportedAndTheCelebrationStillPlays) {
  EndLevel level;
  // Reset after the load, so the gap is there when the ball arrives. RollTo still moves the ball,
  // as it works on the ball itself and not through the trigger.
  level.preEnd()->bcs.Reset();
  level.RollTo(EndLevel::kPreEndAt + 1.0f);
  EXPECT_TRUE(level.Logged("PreEnd: PreEndTrigger.bcs is empty"));
  EXPECT_TRUE(level.ball().CanMove) << "nothing took the controls";
  level.Frames(60);
  EXPECT_EQ(level.timeline.TimesOf("sound Pop").size(), 3u);
}

}  // namespace
}  // namespace rp
