/*
 * Checks that an exact-type lookup on one object passes over components of derived types, returns
 * the earliest match in the order they were added, and can also be told to skip whatever is
 * switched off, whether at the component or at its object.
 */
#include "platform/scene_io/component_lookup.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace rp {
namespace {

struct Base : Component {};
struct Derived : Base {};

TEST(FindExactType, SkipsSubclassesAndOptionallyWhatIsOff) {
  Engine engine;
  SceneObject& object = engine.CreateObject("Holder");
  // Derived is added first, so a lookup that accepted subclasses would return it for Base instead
  // of &off.
  Derived& derived = object.AddComponent<Derived>();
  Base& off = object.AddComponent<Base>();
  Base& on = object.AddComponent<Base>();
  off.SetEnabled(false);
  struct Case {
    std::type_index type;
    ComponentState state;
    Component* expected;
  };
  const Case cases[] = {
      {typeid(Base), ComponentState::Any, &off},
      {typeid(Base), ComponentState::ActiveAndEnabled, &on},
      {typeid(Derived), ComponentState::Any, &derived},
      {typeid(Component), ComponentState::Any, nullptr},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindExactType(object, c.type, c.state), c.expected) << c.type.name();
  }
  object.SetActive(false);
  EXPECT_EQ(FindExactType(object, typeid(Base), ComponentState::ActiveAndEnabled), nullptr) << "the object is off";
  EXPECT_EQ(FindExactType(object, typeid(Base)), &off);
}

}  // namespace
}  // namespace rp
