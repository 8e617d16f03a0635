/*
 * Checks that the component places its object once, in its first frame, and afterwards only
 * compares and logs. The height depends on the length of that first frame, and "moved" is logged
 * in frames where the object stands exactly at (0, 2, 0).
 */
#include "collectibles/key_starting_move.h"

#include <gtest/gtest.h>

#include "tests/support/code_scenes.h"

namespace rp {
namespace {

TEST(KeyStartingMove, PlacesItsObjectOnceByTheFirstFrameTime) {
  struct Case {
    float frameTime;
    glm::vec3 placed;
    bool moved;  // stands at the end, so "moved" is logged every frame
  };
  // The height runs from 6 down to 2 by a share of 5 times the frame time, held at 1. A frame of
  // 0.02 s gives 0.1, so 6 - 4 * 0.1 = 5.6, while 0.5 s would give 2.5 and ends at 2.
  const Case cases[] = {{0.02f, {0, 5.6f, 0}, false},
                        {1.0f / 60.0f, {0, 6.0f - 4.0f * 5.0f / 60.0f, 0}, false},
                        {0.2f, {0, 2, 0}, true},
                        {0.5f, {0, 2, 0}, true}};
  for (const Case& c : cases) {
    Engine engine;
    testing::LogCapture log(engine.log());
    SceneObject& object = engine.CreateObject("Key");
    // Off the line in x and z too, so the check shows that the whole position is replaced.
    object.transform().SetLocalPosition({3, 3, 3});
    object.AddComponent<KeyStartingMove>();
    engine.RunFrame(c.frameTime);
    const glm::vec3 at = object.transform().position();
    EXPECT_LT(glm::distance(at, c.placed), 1e-5f) << "frame time " << c.frameTime;
    engine.RunFrame(c.frameTime);
    engine.RunFrame(c.frameTime);
    EXPECT_EQ(object.transform().position(), at) << "placed once; nothing moves it after";
    const auto moved = std::count_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
      return line == std::pair{LogLevel::Info, std::string("moved")};
    });
    EXPECT_EQ(moved, c.moved ? 3 : 0) << "frame time " << c.frameTime;
  }
}

TEST(KeyStartingMove, LogsMovedWheneverItsObjectStandsAtTheEnd) {
  Engine engine;
  testing::LogCapture log(engine.log());
  SceneObject& object = engine.CreateObject("Key");
  object.AddComponent<KeyStartingMove>();
  engine.RunFrame(0.02f);
  EXPECT_TRUE(log.lines.empty());
  object.transform().SetPosition({0, 2, 0});
  engine.RunFrame(0.02f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "moved"));
  object.transform().SetPosition({0, 2.001f, 0});
  log.lines.clear();
  engine.RunFrame(0.02f);
  EXPECT_TRUE(log.lines.empty()) << "exact equality, not nearness";
}

}  // namespace
}  // namespace rp
