/*
 * Checks that a TriggerRelay hands the trigger events of its own object to the components of the
 * parent object. World puts a trigger sphere and the relay on a child, a TriggerNotes listener on
 * the parent, and a second sphere that the tests move in and out of reach, running a frame after a
 * move so that the event can come. The notes are then compared in order.
 */
#include "platform/physics/trigger_relay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

// Notes the trigger events it gets as "+Other" (entered) and "-Other" (left).
class TriggerNotes : public Component {
 public:
  explicit TriggerNotes(std::vector<std::string>& notes) : notes_(notes) {}
  void OnTriggerEntered(Collider& other) override { notes_.push_back(object().name() + " +" + other.object().name()); }
  void OnTriggerLeft(Collider& other) override { notes_.push_back(object().name() + " -" + other.object().name()); }

 private:
  std::vector<std::string>& notes_;
};

struct World {
  World() {
    SceneObject& whole = engine.CreateObject("Whole");
    whole.AddComponent<TriggerNotes>(notes);
    part = &engine.CreateObject("Part", &whole);
    part->AddComponent<SphereCollider>().isTrigger = true;
    part->AddComponent<TriggerRelay>();
    // The visitor starts out of reach at x = 5, so entering takes a move to 0.5 and a frame.
    SceneObject& visitor = engine.CreateObject("Visitor");
    visitor.transform().SetLocalPosition({5, 0, 0});
    visitor.AddComponent<SphereCollider>();
    mover = &visitor.transform();
  }
  void Step() { engine.RunFrame(0.02f); }

  Engine engine;
  std::vector<std::string> notes;
  SceneObject* part = nullptr;
  Transform* mover = nullptr;
};

TEST(TriggerRelay, ThePartsTriggerEventsReachTheComponentsOfItsParent) {
  World world;
  world.Step();
  world.mover->SetLocalPosition({0.5f, 0, 0});
  world.Step();
  world.mover->SetLocalPosition({5, 0, 0});
  world.Step();
  EXPECT_EQ(world.notes, (std::vector<std::string>{"Whole +Visitor", "Whole -Visitor"}));
}

TEST(TriggerRelay, NothingIsPassedOnByADisabledRelayOrToADisabledComponent) {
  for (const bool relayOff : {true, false}) {
    World world;
    if (relayOff) {
      world.part->Find<TriggerRelay>()->SetEnabled(false);
    } else {
      world.part->parent()->Find<TriggerNotes>()->SetEnabled(false);
    }
    // The same move yields a note in the test above, so silence here comes from the part that was
    // switched off.
    world.mover->SetLocalPosition({0.5f, 0, 0});
    world.Step();
    EXPECT_TRUE(world.notes.empty()) << (relayOff ? "relay off" : "listener off");
  }
}

TEST(TriggerRelay, ARelayWithoutAParentPassesNothingOnAndReportsNothing) {
  Engine engine;
  testing::LogCapture log(engine.log());
  SceneObject& lone = engine.CreateObject("Lone");
  lone.AddComponent<SphereCollider>().isTrigger = true;
  lone.AddComponent<TriggerRelay>();
  engine.CreateObject("Visitor").AddComponent<SphereCollider>();
  engine.RunFrame(0.02f);
  // The message reads the first line, which exists whenever it is needed: gtest evaluates the
  // message just when the check fails.
  EXPECT_TRUE(log.lines.empty()) << log.lines[0].second;
}

}  // namespace
}  // namespace rp
