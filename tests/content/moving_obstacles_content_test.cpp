// The shipped levels' moving and turning obstacles and slow-motion zones, played headless.
#include <gtest/gtest.h>

#include "tests/support/level_scripts.h"
#include "tests/support/shipped_run.h"

namespace rp {
namespace {

using testing::DumpedObject;
using testing::ShippedRun;

bool Has(const Json& object, const char* type) {
  for (const Json& c : object["components"]) {
    if (c["type"] == type) return true;
  }
  return false;
}

// Obstacles that move or turn: tagged objects on or below an object that carries a mover.
int MovingObstacles(const Json& dump) {
  std::vector<std::string> movers;
  for (const Json& o : dump["objects"]) {
    if (Has(o, "PlatformMovement") || Has(o, "SimpleRotator")) movers.push_back(o["path"].get<std::string>() + "/");
  }
  int count = 0;
  for (const Json& o : dump["objects"]) {
    if (o["tag"] != "Obstacle") continue;
    const std::string path = o["path"].get<std::string>() + "/";
    for (const std::string& mover : movers) count += path.rfind(mover, 0) == 0;
  }
  return count;
}

int Count(const ShippedRun& run, const char* kind, const char* key, const char* value) {
  int found = 0;
  for (const Json& event : run.Events(kind)) found += event[key] == value;
  return found;
}

TEST(MovingObstaclesContent, EveryLevelIsWonByStoppingBeforeItsMoversAndLostByHoldingOn) {
  for (int level = 1; level <= 5; ++level) {
    ShippedRun won, held;
    const Json end = won.Play(testing::WinningScript(level), 2400, std::to_string(level));
    EXPECT_GT(MovingObstacles(end), 0) << "level " << level;
    EXPECT_EQ(won.SoundFrames("Victory").size(), 1u) << "level " << level;
    EXPECT_EQ(Count(won, "haptic", "pattern", "Failure"), 0) << "level " << level << ": the ball never died";
    EXPECT_EQ(Count(won, "log", "level", "error"), 0) << "level " << level;
    const Json* screen = DumpedObject(end, "GameRoot/UI/CompleteLevelUI");
    EXPECT_TRUE(screen && (*screen)["active"].get<bool>()) << "level " << level;

    held.Play(testing::kHoldTheFinger, 2400, std::to_string(level));
    EXPECT_GT(Count(held, "haptic", "pattern", "Failure"), 0) << "level " << level << ": holding on meets a mover";
    EXPECT_TRUE(held.SoundFrames("Victory").empty()) << "level " << level;
  }
}

// The winning runs, paused before the fast windmills, wait in slow motion: the full zones of
// levels 3 and 4 show their effect and halve the physics step, level 5's ball-only zone keeps it.
TEST(MovingObstaclesContent, TheBallWaitsInSlowMotionBeforeTheFastWindmills) {
  struct Case {
    int level;
    long frame;
    float step;
    const char* effect;
  };
  const Case cases[] = {
      {3, 1010, 0.01f, "SlowZone 1/SpeedEffect"}, {4, 575, 0.01f, "SlowZone 1/SpeedEffect"}, {5, 450, 0.02f, nullptr}};
  for (const Case& c : cases) {
    ShippedRun run;
    const Json dump = run.Play(testing::WinningScript(c.level), c.frame, std::to_string(c.level));
    EXPECT_FLOAT_EQ(dump["timeScale"].get<float>(), 0.5f) << "level " << c.level;
    EXPECT_FLOAT_EQ(dump["physicsStep"].get<float>(), c.step) << "level " << c.level;
    if (!c.effect) continue;
    const Json* effect = DumpedObject(dump, c.effect);
    ASSERT_NE(effect, nullptr) << "level " << c.level;
    EXPECT_TRUE((*effect)["activeInHierarchy"].get<bool>()) << "level " << c.level;
  }
}

}  // namespace
}  // namespace rp
