/*
 * Checks that the pool hands out copies of a template, takes them back and reuses them, with hook
 * counts showing whether a copy was made or reused. The tests follow a copy through Spawn, Despawn
 * or DespawnAfter, and Spawn again, then cover placement under a parent, scene loads and objects
 * from elsewhere. Delayed take-backs are carried out as frames run, so those tests count frames of
 * 1/60 second. The last test goes through PoolComponent, which fills its stock early and keeps the
 * order of hand-outs.
 */
#include "platform/pool/object_pool.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/pool/pool_component.h"
#include "tests/support/built_template.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::CodeScenes;
using testing::HookCounter;
using testing::HookCounts;
using testing::LogCapture;

constexpr float kFrame = 1.0f / 60.0f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what) {
  EXPECT_NEAR(glm::distance(actual, expected), 0.0f, 1e-4f) << what;
}

struct PoolTest : ::testing::Test {
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kFrame);
  }
  // Looks through the whole engine, so idle copies in the stock are counted along with those
  // handed out.
  int CopiesNamed(const std::string& name) const {
    int count = 0;
    for (const auto& o : engine.objects()) count += o->name() == name;
    return count;
  }

  // The order of these members matters: pool comes from engine, and the template adds counters
  // that write to counts.
  Engine engine;
  ObjectPool& pool = engine.Service<ObjectPool>();
  HookCounts counts;
  BuiltTemplate effect{"Effect", [this](SceneObject& o) { o.AddComponent<HookCounter>(counts); }};
};

TEST_F(PoolTest, ATakenBackCopyComesBackOutWithoutBeingCreatedAgain) {
  SceneObject& holder = engine.CreateObject("Holder");
  SceneObject& first = pool.Spawn(effect, {1, 2, 3}, kIdentity, &holder);
  EXPECT_EQ(counts.created, 1);
  EXPECT_EQ(counts.enabled, 1);
  ExpectNear(first.transform().position(), {1, 2, 3}, "placed at the world position");

  pool.Despawn(first);
  EXPECT_FALSE(first.activeSelf());
  EXPECT_EQ(first.parent(), nullptr) << "kept at the top, out of its old parent's way";
  EXPECT_TRUE(first.survivesLoads());
  EXPECT_EQ(counts.disabled, 1);
  pool.Despawn(first);
  EXPECT_EQ(counts.disabled, 1) << "a second take-back does nothing";
  EXPECT_EQ(pool.IdleCount(effect), 1);

  SceneObject& again = pool.Spawn(effect, {4, 5, 6}, glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
  EXPECT_EQ(&again, &first);
  EXPECT_TRUE(again.activeInHierarchy());
  EXPECT_EQ(counts.created, 1) << "reused, not made again";
  EXPECT_EQ(counts.enabled, 2);
  ExpectNear(again.transform().position(), {4, 5, 6}, "placed afresh");
  EXPECT_EQ(pool.IdleCount(effect), 0);

  // The stock is empty while the one copy is out, so this has to be made new.
  SceneObject& second = pool.Spawn(effect, {}, kIdentity);
  EXPECT_NE(&second, &first) << "two out at once are two copies";
  EXPECT_EQ(counts.created, 2);

  BuiltTemplate other("Other");
  pool.Despawn(second);
  EXPECT_EQ(pool.Spawn(other, {}, kIdentity).name(), "Other") << "a template's stock is its own";
}

TEST_F(PoolTest, PlacementFollowsTheKeepWorldPositionRuleForNewAndReusedCopies) {
  SceneObject& parent = engine.CreateObject("Parent");
  parent.transform().SetLocalPosition({10, 0, 0});
  parent.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  struct Case {
    SceneObject* parent;
    bool keepWorld;
    glm::vec3 expectedWorld;
  };
  // A quarter turn about y carries (1, 0, 0) to (0, 0, -1), so as a local position under the
  // parent it lands at (10, 0, -1) in the world. Without a parent the two readings agree.
  const glm::vec3 given{1, 0, 0};
  const Case cases[] = {
      {&parent, true, given},
      {&parent, false, parent.transform().TransformPoint(given)},
      {nullptr, false, given},
  };
  for (const bool reused : {false, true}) {
    for (const Case& c : cases) {
      SceneObject& copy = pool.Spawn(effect, given, kIdentity, c.parent, c.keepWorld);
      const std::string what =
          std::string(reused ? "reused" : "new") + " copy, keepWorld " + (c.keepWorld ? "on" : "off");
      ExpectNear(copy.transform().position(), c.expectedWorld, what);
      EXPECT_EQ(copy.parent(), c.parent) << what;
      pool.Despawn(copy);
    }
  }
  EXPECT_EQ(counts.created, 1) << "one copy served every case";
}

TEST_F(PoolTest, DelayedTakeBackCountsGameTime) {
  engine.time().SetTimeScale(0.5f);
  SceneObject& copy = pool.Spawn(effect, {}, kIdentity);
  pool.DespawnAfter(copy, 1.0f);
  // A frame lasts half as long in game time, so 110 of them make 110 / 60 * 0.5 = 0.92 s.
  Frames(110);
  EXPECT_TRUE(copy.activeSelf()) << "0.92 s of game time in";
  Frames(15);
  EXPECT_FALSE(copy.activeSelf()) << "1.04 s of game time in";
  EXPECT_EQ(pool.IdleCount(effect), 1);

  SceneObject& held = pool.Spawn(effect, {}, kIdentity);
  pool.DespawnAfter(held, 0.5f);
  engine.time().SetTimeScale(0.0f);
  Frames(120);
  EXPECT_TRUE(held.activeSelf()) << "a paused game holds the take-back";
}

TEST_F(PoolTest, DelayedTakeBacksAskedInAnyOrderEachComeAtTheirOwnTime) {
  struct Case {
    float seconds;
    int backAfterFrames;  // at 60 frames a second; the times lie between frames
  };
  // A delay times 60, rounded up, gives the frame: 0.26 s is 15.6 frames, so 16. The distance from
  // a whole frame keeps summed rounding from moving the result. NaN compares false with
  // everything, which could upset an ordering by time; it has to come back at the next frame
  // without holding up the others.
  const Case cases[] = {{1.01f, 61}, {0.26f, 16}, {std::nanf(""), 1}, {0.51f, 31}};
  std::vector<SceneObject*> copies;
  for (const Case& c : cases) {
    copies.push_back(&pool.Spawn(effect, {}, kIdentity));
    pool.DespawnAfter(*copies.back(), c.seconds);
  }
  for (int frame = 1; frame <= 62; ++frame) {
    Frames(1);
    for (size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(copies[i]->activeSelf(), frame < cases[i].backAfterFrames)
          << cases[i].seconds << " s, after frame " << frame;
    }
  }
  EXPECT_EQ(pool.IdleCount(effect), 4);
}

TEST_F(PoolTest, AnOldTakeBackLeavesTheNextHandOutOfTheSameCopyAlone) {
  SceneObject& copy = pool.Spawn(effect, {}, kIdentity);
  pool.DespawnAfter(copy, 1.0f);
  Frames(30);
  pool.Despawn(copy);
  SceneObject& again = pool.Spawn(effect, {}, kIdentity);
  ASSERT_EQ(&again, &copy);
  // 30 and 45 frames make 1.25 s, past the 1 s asked for the first hand-out, while the second has
  // no timer yet.
  Frames(45);
  EXPECT_TRUE(again.activeSelf()) << "the first hand-out's timer is spent";
  pool.DespawnAfter(again, 0.1f);
  Frames(7);
  EXPECT_FALSE(again.activeSelf());
}

TEST_F(PoolTest, ACopyDeactivatedByItselfIsStillTakenBackAndHandedOutActive) {
  SceneObject& copy = pool.Spawn(effect, {}, kIdentity);
  copy.SetActive(false);
  // Being out is a matter of the pool's record and not of whether the copy is active.
  EXPECT_TRUE(pool.IsOut(copy));
  pool.Despawn(copy);
  EXPECT_FALSE(pool.IsOut(copy));
  EXPECT_TRUE(pool.Spawn(effect, {}, kIdentity).activeInHierarchy());
}

TEST(ObjectPoolLoads, CopiesUnderARemovedParentAreDroppedWhileTheStockSurvives) {
  Engine engine;
  engine.SetSceneSource(std::make_unique<CodeScenes>(std::vector<CodeScenes::Scene>{
      {"With canvas", [](Engine& e) { e.CreateObject("Canvas"); }}, {"Other", [](Engine&) {}}}));
  ASSERT_TRUE(engine.LoadNow(0));
  ObjectPool& pool = engine.Service<ObjectPool>();
  HookCounts counts;
  BuiltTemplate effect("Effect", [&](SceneObject& o) { o.AddComponent<HookCounter>(counts); });

  SceneObject* canvas = engine.FindByPath("Canvas");
  // ObjectRef is held here instead of a plain reference because the load may remove the object,
  // and IsMissing can then tell.
  ObjectRef underCanvas = pool.Spawn(effect, {}, kIdentity, canvas);
  pool.DespawnAfter(*underCanvas, 1.0f);
  SceneObject& idle = pool.Spawn(effect, {}, kIdentity);
  // Spawned while idle is still out, so it is a third copy and the stock ends up holding just
  // idle.
  ObjectRef loose = pool.Spawn(effect, {}, kIdentity);
  pool.Despawn(idle);

  engine.RequestLoad(1);
  engine.RunFrame(kFrame);
  EXPECT_TRUE(underCanvas.IsMissing()) << "removed with the canvas";
  EXPECT_EQ(counts.removed, 1);
  EXPECT_FALSE(loose.IsMissing()) << "out without a parent, it belongs to the pool";
  EXPECT_EQ(pool.IdleCount(effect), 1) << "the stock survived the load";

  for (int i = 0; i < 90; ++i) engine.RunFrame(kFrame);  // the removed copy's take-back falls due
  EXPECT_EQ(&pool.Spawn(effect, {}, kIdentity), &idle);
  // loose is still out and the stock was just emptied, so this makes the fourth copy.
  SceneObject& fresh = pool.Spawn(effect, {}, kIdentity);
  EXPECT_NE(&fresh, loose.get());
  EXPECT_EQ(counts.created, 4) << "the lost copy is replaced by a new one";
  pool.Despawn(fresh);
  EXPECT_EQ(pool.IdleCount(effect), 1);
}

TEST_F(PoolTest, TakingBackAnObjectThePoolDidNotHandOutIsReportedAndLeftAlone) {
  LogCapture log(engine.log());
  SceneObject& stranger = engine.CreateObject("Stranger");
  pool.Despawn(stranger);
  pool.DespawnAfter(stranger, 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Stranger\" was not handed out by the pool"));
  Frames(1);
  EXPECT_TRUE(stranger.activeSelf());
}

TEST_F(PoolTest, APoolComponentPrewarmsAndTakesBackItsOldestCopyFirst) {
  auto shared =
      std::make_shared<BuiltTemplate>("Effect", [this](SceneObject& o) { o.AddComponent<HookCounter>(counts); });
  PoolComponent* made = nullptr;
  {
    // The guard ends with the block, and that is when the component wakes and makes its three
    // copies.
    auto hold = engine.HoldHooks();  // the fields are scene data, in place before it wakes
    made = &engine.CreateObject("Pool").AddComponent<PoolComponent>();
    made->objectTemplate = shared;
    made->capacity = 3;
  }
  PoolComponent& component = *made;
  EXPECT_EQ(pool.IdleCount(*shared), 3);
  EXPECT_EQ(counts.created, 0) << "made ahead, asleep until handed out";

  SceneObject* a = &component.Spawn({}, kIdentity);
  SceneObject* b = &component.Spawn({}, kIdentity);
  SceneObject* c = &component.Spawn({}, kIdentity);
  EXPECT_EQ(counts.created, 3);
  EXPECT_EQ(CopiesNamed("Effect"), 3) << "the warm copies served the first three";
  // Capacity is the size of the early stock, not a limit: a fourth copy is made on demand.
  SceneObject* d = &component.Spawn({}, kIdentity);
  EXPECT_EQ(CopiesNamed("Effect"), 4);

  component.DespawnOldest();
  EXPECT_FALSE(pool.IsOut(*a));
  // Goes straight to the pool past the component, whose order of hand-outs must cope with a copy
  // that is already back.
  pool.Despawn(*b);
  component.DespawnOldest();
  EXPECT_FALSE(pool.IsOut(*c)) << "b was already back, so c was the oldest still out";
  EXPECT_TRUE(pool.IsOut(*d));
  component.DespawnOldest();
  // With nothing left out, this call has to do nothing.
  component.DespawnOldest();
  EXPECT_FALSE(pool.IsOut(*d));
}

}  // namespace
}  // namespace rp
