#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"

namespace rp {
namespace {

// Writes down the trigger events its object gets.
struct Recorder : Component {
  std::vector<std::string>* seen = nullptr;
  void OnTriggerEntered(Collider& other) override { seen->push_back("entered " + other.object().name()); }
  void OnTriggerLeft(Collider& other) override { seen->push_back("left " + other.object().name()); }
};

// A trigger probe at the origin and a box hung under a parent three units off along x; each case
// changes something and says whether the two overlap afterwards. Shapes are kept between steps,
// so every kind of move must be noticed.
struct MovingFixture : ::testing::Test {
  Engine engine;
  std::vector<std::string> seen;
  SceneObject& probe = engine.CreateObject("probe");
  SceneObject& parent = engine.CreateObject("parent");
  SceneObject& child = engine.CreateObject("child", &parent);
  BoxCollider* box = nullptr;

  MovingFixture() {
    probe.AddComponent<SphereCollider>().isTrigger = true;
    probe.AddComponent<Recorder>().seen = &seen;
    parent.transform().SetLocalPosition({3, 0, 0});
    box = &child.AddComponent<BoxCollider>();
    Step();
  }
  void Step() { engine.RunFrame(0.02f); }
};

TEST_F(MovingFixture, ACollidersShapeFollowsItsParentAndItsOwnFields) {
  ASSERT_TRUE(seen.empty()) << "apart at the start";
  struct Case {
    const char* what;
    std::function<void(MovingFixture&)> change;
    bool touching;
  };
  const std::vector<Case> cases = {
      {"the parent moves onto the probe",
       [](MovingFixture& f) {
         f.parent.transform().SetLocalPosition({0.5f, 0, 0});
       },
       true},
      {"the parent moves away again",
       [](MovingFixture& f) {
         f.parent.transform().SetLocalPosition({3, 0, 0});
       },
       false},
      {"the box grows to reach it",
       [](MovingFixture& f) {
         f.box->size = {6, 1, 1};
       },
       true},
      {"the parent shrinks",
       [](MovingFixture& f) {
         f.parent.transform().SetLocalScale({0.2f, 1, 1});
       },
       false},
      {"the child's offset swings round as the parent turns",
       [](MovingFixture& f) {
         f.parent.transform().SetLocalScale({1, 1, 1});
         f.box->size = {1, 1, 1};
         f.parent.transform().SetLocalPosition({3, 0, 0});
         f.child.transform().SetLocalPosition({0, 0, -3});
         f.parent.transform().SetLocalRotation(glm::angleAxis(glm::radians(-45.0f), glm::vec3(0, 1, 0)));
       },
       false},
      {"and turns on until it lies over the probe",
       [](MovingFixture& f) {
         f.parent.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
       },
       true},
      {"the centre is moved off",
       [](MovingFixture& f) {
         f.box->center = {0, 0, 4};
       },
       false},
      {"the child is hung elsewhere",
       [](MovingFixture& f) {
         f.box->center = {0, 0, 0};
         f.child.transform().SetParent(nullptr, false);
       },
       false},
  };
  bool touching = false;
  for (const Case& c : cases) {
    seen.clear();
    c.change(*this);
    Step();
    const std::vector<std::string> expected =
        c.touching == touching ? std::vector<std::string>{}
                               : std::vector<std::string>{(c.touching ? "entered " : "left ") + std::string("child")};
    EXPECT_EQ(seen, expected) << c.what;
    touching = c.touching;
  }
}

// Removing colliders leaves gaps that the next step closes; the rest keep their contacts, and
// a collider added after the removals takes part at once.
TEST(PhysicsWorld, CollidersRemovedInNumbersLeaveTheOthersAsTheyWere) {
  Engine engine;
  std::vector<std::string> seen;
  SceneObject& probe = engine.CreateObject("probe");
  probe.AddComponent<SphereCollider>().isTrigger = true;
  probe.AddComponent<Recorder>().seen = &seen;
  std::vector<SceneObject*> crowd;
  for (int i = 0; i < 40; ++i) {
    SceneObject& o = engine.CreateObject("crowd " + std::to_string(i));
    o.transform().SetLocalPosition({i % 2 == 0 ? 0.0f : 10.0f + i, 0, 0});
    o.AddComponent<BoxCollider>();
    crowd.push_back(&o);
  }
  engine.RunFrame(0.02f);
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(engine.physics().ColliderCount(), 41u);
  for (int i = 0; i < 40; i += 4) engine.Remove(*crowd[static_cast<size_t>(i)]);
  engine.RunFrame(0.02f);
  EXPECT_EQ(engine.physics().ColliderCount(), 31u);
  seen.clear();
  SceneObject& late = engine.CreateObject("late");
  late.AddComponent<BoxCollider>();
  crowd[2]->transform().SetLocalPosition({0, 30, 0});
  engine.RunFrame(0.02f);
  EXPECT_EQ(seen, (std::vector<std::string>{"left crowd 2", "entered late"}));
  const size_t boxesAtTheProbe = 10;  // the even ones not removed, less the one moved, plus the late one
  EXPECT_EQ(engine.physics().ContactCount(), boxesAtTheProbe + boxesAtTheProbe * (boxesAtTheProbe - 1) / 2);
}

// Still colliders keep their bounds from step to step; when one before them in the list goes,
// they close up behind it and a probe moved onto them must still find each where it stands.
TEST(PhysicsWorld, StillCollidersBehindARemovedOneAreMetWhereTheyStand) {
  Engine engine;
  std::vector<std::string> seen;
  SceneObject& probe = engine.CreateObject("probe");
  probe.AddComponent<SphereCollider>().isTrigger = true;
  probe.AddComponent<Recorder>().seen = &seen;
  SceneObject& gone = engine.CreateObject("gone");
  gone.transform().SetLocalPosition({0, 50, 0});
  gone.AddComponent<BoxCollider>();
  for (float x : {10.0f, 20.0f, 30.0f}) {
    SceneObject& o = engine.CreateObject("box at " + std::to_string(static_cast<int>(x)));
    o.transform().SetLocalPosition({x, 0, 0});
    o.AddComponent<BoxCollider>();
  }
  for (int i = 0; i < 40; ++i) engine.RunFrame(0.02f);
  engine.Remove(gone);
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.02f);
  const std::vector<std::pair<float, std::vector<std::string>>> moves = {
      {20.0f, {"entered box at 20"}},
      {10.0f, {"left box at 20", "entered box at 10"}},
      {30.0f, {"left box at 10", "entered box at 30"}},
  };
  for (const auto& [x, events] : moves) {
    seen.clear();
    probe.transform().SetLocalPosition({x, 0, 0});
    engine.RunFrame(0.02f);
    EXPECT_EQ(seen, events) << "probe at " << x;
  }
}

// Removes an object when the probe first meets another one, from inside the event.
struct RemoverOnEntry : Component {
  SceneObject* doomed = nullptr;
  void OnTriggerEntered(Collider&) override {
    if (doomed) engine().Remove(*doomed);
    doomed = nullptr;
  }
};

// A probe with a box already on it ("near", hung under a holder) and one standing off ("far"),
// left still for a few steps so that their shapes and pair answers are kept; each case then
// changes one thing, and the step after it must report what a step testing everything would.
struct StillFixture {
  Engine engine;
  std::vector<std::string> seen;
  SceneObject& probe = engine.CreateObject("probe");
  SceneObject& holder = engine.CreateObject("holder");
  SceneObject& near = engine.CreateObject("near", &holder);
  SceneObject& far = engine.CreateObject("far");
  BoxCollider& nearBox = near.AddComponent<BoxCollider>();
  BoxCollider& farBox = far.AddComponent<BoxCollider>();
  RemoverOnEntry& remover = probe.AddComponent<RemoverOnEntry>();

  StillFixture() {
    probe.AddComponent<SphereCollider>().isTrigger = true;
    probe.AddComponent<Recorder>().seen = &seen;
    near.transform().SetLocalPosition({0.9f, 0, 0});
    far.transform().SetLocalPosition({5, 0, 0});
    for (int i = 0; i < 3; ++i) engine.RunFrame(0.02f);
  }
};

TEST(PhysicsWorld, KeptShapesAndAnswersGiveTheEventsOfAFullTest) {
  struct Case {
    const char* what;
    std::function<void(StillFixture&)> change;
    std::vector<std::string> events;
    size_t contacts;  // once the step after it is over too
  };
  const std::vector<Case> cases = {
      {"nothing changes", [](StillFixture&) {}, {}, 1},
      {"the holder carries the still box away",
       [](StillFixture& f) {
         f.holder.transform().SetLocalPosition({0, 0, 9});
       },
       {"left near"},
       0},
      {"the still box shrinks off the probe",
       [](StillFixture& f) {
         f.nearBox.size = {0.2f, 1, 1};
       },
       {"left near"},
       0},
      {"the far box comes while the near one stands",
       [](StillFixture& f) {
         f.far.transform().SetLocalPosition({-0.5f, 0, 0});
       },
       {"entered far"},
       2},
      {"the still box is disabled", [](StillFixture& f) { f.nearBox.SetEnabled(false); }, {}, 0},
      {"the still box is disabled and enabled again",
       [](StillFixture& f) {
         f.nearBox.SetEnabled(false);
         f.nearBox.SetEnabled(true);
       },
       {"entered near"},
       1},
      {"the still box becomes a trigger", [](StillFixture& f) { f.nearBox.isTrigger = true; }, {}, 1},
      {"the probe's radius shrinks off the still box",
       [](StillFixture& f) { f.probe.Find<SphereCollider>()->radius = 0.1f; },
       {"left near"},
       0},
      {"the holder moves and the still box's world matrix is made before the step",
       [](StillFixture& f) {
         f.holder.transform().SetLocalPosition({0, 0, 9});
         (void)f.near.transform().WorldMatrix();
       },
       {"left near"},
       0},
      {"the holder is deactivated and activated again",
       [](StillFixture& f) {
         f.holder.SetActive(false);
         f.holder.SetActive(true);
       },
       {"entered near"},
       1},
      {"the still box is disabled, carried off and enabled again",
       [](StillFixture& f) {
         f.nearBox.SetEnabled(false);
         f.holder.transform().SetLocalPosition({0, 0, 9});
         f.nearBox.SetEnabled(true);
       },
       {},
       0},
      {"the still box's object is removed", [](StillFixture& f) { f.engine.Remove(f.near); }, {}, 0},
      {"the still box is removed and a new one is made where it stood",
       [](StillFixture& f) {
         f.engine.Remove(f.near);
         SceneObject& again = f.engine.CreateObject("again");
         again.transform().SetLocalPosition({0.9f, 0, 0});
         again.AddComponent<BoxCollider>();
       },
       {"entered again"},
       1},
      {"the probe spins about its centre",
       [](StillFixture& f) { f.probe.transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0))); },
       {},
       1},
      {"the probe spins while the far box comes",
       [](StillFixture& f) {
         f.probe.transform().SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
         f.far.transform().SetLocalPosition({-0.5f, 0, 0});
       },
       {"entered far"},
       2},
      {"a box is added on the probe",
       [](StillFixture& f) { f.engine.CreateObject("late").AddComponent<BoxCollider>(); },
       {"entered late"},
       3},
      {"the far box comes and its entry removes the near one",
       [](StillFixture& f) {
         f.remover.doomed = &f.near;
         f.far.transform().SetLocalPosition({-0.5f, 0, 0});
       },
       {"entered far"},
       1},
  };
  for (const Case& c : cases) {
    StillFixture f;
    ASSERT_EQ(f.seen, std::vector<std::string>{"entered near"}) << "at the start";
    f.seen.clear();
    c.change(f);
    f.engine.RunFrame(0.02f);
    EXPECT_EQ(f.seen, c.events) << c.what;
    f.seen.clear();
    f.engine.RunFrame(0.02f);
    EXPECT_TRUE(f.seen.empty()) << "the step after: " << c.what;
    EXPECT_EQ(f.engine.physics().ContactCount(), c.contacts) << c.what;
  }
}

// The slots of a removed collider are taken by the next one made: it must start without the
// old one's pairs and be tested at once, even among colliders that all stand still.
TEST(PhysicsWorld, AColliderMadeAfterARemovedOneMeetsWhatItStandsOn) {
  StillFixture f;
  f.engine.Remove(f.near);
  for (int i = 0; i < 3; ++i) f.engine.RunFrame(0.02f);
  ASSERT_EQ(f.engine.physics().ContactCount(), 0u);
  f.seen.clear();
  SceneObject& again = f.engine.CreateObject("again", &f.holder);
  again.transform().SetLocalPosition({0.9f, 0, 0});
  again.AddComponent<BoxCollider>();
  f.engine.RunFrame(0.02f);
  EXPECT_EQ(f.seen, std::vector<std::string>{"entered again"});
  EXPECT_EQ(f.engine.physics().ContactCount(), 1u);
  EXPECT_EQ(f.engine.physics().ColliderCount(), 3u);
}

}  // namespace
}  // namespace rp
