/*
 * Drives the pool tester through its buttons and checks when its copies return to the pool and
 * what a scene reload leaves behind. The fixture loads a scene built in code; the tests then reach
 * the tester through its class-level instance, which is valid only after LoadNow. Copies are
 * watched both as children of the panel and through the pool service.
 */
#include "dev/pool_tester.h"

#include <gtest/gtest.h>

#include "platform/pool/object_pool.h"
#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::CodeScenes;
using testing::CodeTemplate;
using testing::LogCapture;

const glm::vec3 kSpawnAt{120, 340, 0};

// A test scene as shipped: the tester with its pool, the panel that holds the spawned copies and
// the spawn marker below it.
void BuildTesterScene(Engine& engine) {
  // The pool and the canvas are children of the tester, so they survive or go with it on a reload.
  SceneObject& tester = engine.CreateObject("PoolTester");
  auto& component = tester.AddComponent<PoolTester>();
  auto& pool = engine.CreateObject("Pool", &tester).AddComponent<PoolComponent>();
  pool.objectTemplate = std::make_shared<CodeTemplate>("Copy");
  SceneObject& canvas = engine.CreateObject("Canvas", &tester);
  SceneObject& marker = engine.CreateObject("SpawnLocation", &canvas);
  marker.transform().SetLocalPosition(kSpawnAt);
  component.canvasparent = canvas;
  component.spawnLocationOnCanvas = marker;
}

struct TesterGame {
  TesterGame() {
    // The instance is a class-level field that outlives an engine, so it is cleared before and
    // after each game to keep tests from seeing one another's tester.
    PoolTester::ResetClassFields();
    engine.SetSceneSource(std::make_unique<CodeScenes>(std::vector<CodeScenes::Scene>{{"sc 1", BuildTesterScene}}));
  }
  ~TesterGame() { PoolTester::ResetClassFields(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }
  PoolTester& tester() { return *PoolTester::TestInstance; }
  // The copies out on the panel, oldest first.
  std::vector<SceneObject*> OnPanel() {
    std::vector<SceneObject*> copies;
    for (const Transform* child : tester().canvasparent->transform().children()) {
      // The spawn marker is also a child of the panel, so children are picked by the template's
      // name.
      if (child->object().name() == "Copy") copies.push_back(&child->object());
    }
    return copies;
  }
  Engine engine;
};

TEST(PoolTester, ThreePressesWithinASecondAreEachTakenBackASecondLaterOldestFirst) {
  TesterGame game;
  ASSERT_TRUE(game.engine.LoadNow(0));
  game.Frames(1);
  std::vector<SceneObject*> copies;
  for (int press = 0; press < 3; ++press) {
    game.tester().PoolSpawnButton();
    // The newest copy is last on the panel, so this records the copies in the order of the
    // presses.
    copies.push_back(game.OnPanel().back());
    game.Frames(15);
  }
  ASSERT_EQ(game.OnPanel(), copies);
  EXPECT_EQ(copies[0]->transform().localPosition(), kSpawnAt) << "placed at the marker, local to the panel";
  ObjectPool& pool = game.engine.Service<ObjectPool>();
  // 45 frames since the first press; each take-back comes 60 frames after its press.
  const int framesToNext[] = {16, 15, 15};
  // Counted from the first press, copy 0 is still out at frame 59 and back by 61. Copy 1, pressed
  // at 15, is checked at 74 and 76, and copy 2, pressed at 30, at 89 and 91. The frame on either
  // side of the due time allows for rounding in the summed frame times.
  for (int back = 0; back < 3; ++back) {
    game.Frames(framesToNext[back] - 2);
    EXPECT_TRUE(pool.IsOut(*copies[back])) << "copy " << back << " went back early";
    game.Frames(2);
    EXPECT_FALSE(pool.IsOut(*copies[back])) << "copy " << back;
    for (int later = back + 1; later < 3; ++later) EXPECT_TRUE(pool.IsOut(*copies[later]));
  }
  EXPECT_TRUE(game.OnPanel().empty());
}

TEST(PoolTester, AtTimeScaleZeroNothingIsTakenBack) {
  TesterGame game;
  ASSERT_TRUE(game.engine.LoadNow(0));
  game.Frames(1);
  game.engine.time().SetTimeScale(0.0f);
  game.tester().PoolSpawnButton();
  // 240 frames would be four seconds at normal speed, well past the one-second delay.
  game.Frames(240);
  EXPECT_EQ(game.OnPanel().size(), 1u);
  game.engine.time().SetTimeScale(1.0f);
  // The whole second is still to run once time moves again; 62 frames cover it with two to spare.
  game.Frames(62);
  EXPECT_TRUE(game.OnPanel().empty());
}

TEST(PoolTester, AReloadKeepsTheSurvivingTesterAndTheNewSceneCopyRemovesItself) {
  TesterGame game;
  ASSERT_TRUE(game.engine.LoadNow(0));
  game.Frames(1);
  PoolTester* survivor = &game.tester();
  LogCapture log(game.engine.log());
  survivor->reloadScene();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "reloadscene"));
  // The reload is only requested above, so frames must run before the new scene and its own tester
  // have come and settled.
  game.Frames(2);
  EXPECT_EQ(game.engine.activeScene().name, "sc 1");
  EXPECT_EQ(PoolTester::TestInstance.get(), survivor);
  int testers = 0;
  // Counts the testers over all objects of the engine, since the instance alone would not reveal a
  // second one.
  for (const auto& object : game.engine.objects()) testers += object->Find<PoolTester>() != nullptr;
  EXPECT_EQ(testers, 1);
  survivor->PoolSpawnButton();
  EXPECT_EQ(game.OnPanel().size(), 1u) << "the survivor's own panel and pool came along";
}

}  // namespace
}  // namespace rp
