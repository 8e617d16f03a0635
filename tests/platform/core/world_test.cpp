/*
 * Drives the lifetimes of objects and components and checks what is left: which paths still
 * resolve, how often each hook ran, which references read as missing and in what order the objects
 * are listed. Most tests ask for a removal and then run a frame, because Remove only makes the
 * request and the frame carries it out. Actors write their hooks into the journal of a Stage, and
 * the table of edge cases plants actions in those hooks, so that the world is changed while it is
 * already changing. The last tests cover scene loads and a world without an engine.
 */
#include "platform/core/world.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::CodeScenes;

constexpr float kFrame = 1.0f / 60.0f;

// Notes its hooks in a journal and runs an optional action in each, so a case can make a hook add
// or remove components and objects at the worst moment.
class Actor : public Component {
 public:
  using Action = std::function<void(Actor&)>;
  Actor(std::vector<std::string>& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  // Each action runs at most once, the first time its hook is called after it was set. An empty
  // one only leaves the journal entry.
  Action onEnabled, onDisabled, onRemoved;

  void OnEnabled() override { Note("enabled", onEnabled); }
  void OnDisabled() override { Note("disabled", onDisabled); }
  void OnRemoved() override { Note("removed", onRemoved); }

 private:
  // The entry is written before the action runs, so the journal shows the outer hook ahead of the
  // hooks its action sets off.
  void Note(const char* hook, Action& action) {
    journal_.push_back(name_ + ":" + hook);
    // The slot is emptied before the call, so if the action makes the same hook run again, the
    // inner run finds nothing and cannot recurse. The function taken out lives until the call
    // returns.
    if (action) std::exchange(action, nullptr)(*this);
  }
  // Shared by reference, so the entries of several actors land in one list in the order they ran.
  std::vector<std::string>& journal_;
  std::string name_;
};

// One engine and the journal its actors write to, which is all a case needs to act and to be
// checked.
struct Stage {
  Engine engine;
  std::vector<std::string> journal;
  // The object and its actor get the same name, so an entry such as "child:removed" can be traced
  // to the object. Making an active object also enables its actor, and the expected counts include
  // that first "enabled".
  Actor& Make(const std::string& name, SceneObject* parent = nullptr) {
    return engine.CreateObject(name, parent).AddComponent<Actor>(journal, name);
  }
  // Whole entries are compared, name and hook together. An entry that was never written counts 0,
  // which is how a case demands that a hook did not run.
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
  }
};

struct EdgeCase {
  const char* name;
  std::function<void(Stage&)> act;                // runs before one frame
  std::vector<std::string> gone, kept;            // object paths after that frame
  std::vector<std::pair<std::string, int>> seen;  // journal entries and how often they ran
};

class RemovalAndActivation : public ::testing::TestWithParam<EdgeCase> {};

// Each case starts from the same three objects: a parent with a child, and a separate root object
// called other. The case then acts on them before the first frame.
TEST_P(RemovalAndActivation, LeavesEveryHandleSoundAndRunsEachHookOnce) {
  Stage stage;
  stage.Make("parent");
  stage.Make("child", stage.engine.FindByPath("parent"));
  stage.Make("other");
  GetParam().act(stage);
  stage.engine.RunFrame(kFrame);
  // The second frame leaves room for changes that hooks asked for during the first, and would show
  // a hook that runs again when it should not.
  stage.engine.RunFrame(kFrame);
  for (const std::string& path : GetParam().gone) EXPECT_EQ(stage.engine.FindByPath(path), nullptr) << path;
  for (const std::string& path : GetParam().kept) EXPECT_NE(stage.engine.FindByPath(path), nullptr) << path;
  for (const auto& [entry, times] : GetParam().seen) EXPECT_EQ(stage.Count(entry), times) << entry;
}

// The path must still resolve, as the result of the lookup is dereferenced. Cases use this only
// for objects that are there at that moment.
SceneObject& At(Stage& s, const char* path) { return *s.engine.FindByPath(path); }
Actor& ActorAt(Stage& s, const char* path) { return *At(s, path).Find<Actor>(); }

// Each row becomes a test named after its first field, so the names must be unique and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(World, RemovalAndActivation,
                         ::testing::Values(EdgeCase{"ParentThenChildInOneFrame",
                                                    [](Stage& s) {
                                                      s.engine.Remove(At(s, "parent"));
                                                      // The path still resolves because the parent's
                                                      // removal has only been asked for. The child is now
                                                      // due to go twice, with its parent and by its own
                                                      // request, yet its removed hook must run once.
                                                      s.engine.Remove(At(s, "parent/child"));
                                                    },
                                                    {"parent", "parent/child"},
                                                    {"other"},
                                                    {{"child:removed", 1}, {"parent:removed", 1}}},
                                           EdgeCase{"ChildThenParentInOneFrame",
                                                    [](Stage& s) {
                                                      // The same pair asked for in the opposite order must
                                                      // end the same way.
                                                      s.engine.Remove(At(s, "parent/child"));
                                                      s.engine.Remove(At(s, "parent"));
                                                    },
                                                    {"parent", "parent/child"},
                                                    {"other"},
                                                    {{"child:removed", 1}, {"parent:removed", 1}}},
                                           EdgeCase{"TheSameObjectTwice",
                                                    [](Stage& s) {
                                                      s.engine.Remove(At(s, "other"));
                                                      // The object can still be found here, so the second
                                                      // request reaches one that is already waiting to go.
                                                      // It must not run the hooks again.
                                                      s.engine.Remove(At(s, "other"));
                                                    },
                                                    {"other"},
                                                    {"parent"},
                                                    {{"other:removed", 1}, {"other:disabled", 1}}},
                                           EdgeCase{"DisableHookAddsAComponentToItsDyingObject",
                                                    [](Stage& s) {
                                                      // The object is already on its way out when this
                                                      // hook runs, so the component added to it must not
                                                      // wake. With no "late:enabled" there must be no
                                                      // "late:removed" either.
                                                      ActorAt(s, "other").onDisabled = [&s](Actor& a) {
                                                        a.object().AddComponent<Actor>(s.journal, "late");
                                                      };
                                                      s.engine.Remove(At(s, "other"));
                                                    },
                                                    {"other"},
                                                    {},
                                                    {{"other:removed", 1}, {"late:enabled", 0}, {"late:removed", 0}}},
                                           EdgeCase{"RemovedHookMakesAChildUnderItsDyingObject",
                                                    [](Stage& s) {
                                                      // The new object gets a parent that is being
                                                      // removed. It must not stay behind, neither under
                                                      // that parent nor at the root, and its actor must
                                                      // not wake.
                                                      ActorAt(s, "parent").onRemoved = [&s](Actor& a) {
                                                        s.Make("orphan", &a.object());
                                                      };
                                                      s.engine.Remove(At(s, "parent"));
                                                    },
                                                    {"parent", "parent/child", "parent/orphan", "orphan"},
                                                    {"other"},
                                                    {{"orphan:enabled", 0}}},
                                           EdgeCase{"RemovedHookRemovesAnotherObject",
                                                    [](Stage& s) {
                                                      // This request is made from inside a removal that is
                                                      // under way, and must be carried out as well, not
                                                      // lost with the work in hand.
                                                      ActorAt(s, "parent/child").onRemoved = [&s](Actor&) {
                                                        s.engine.Remove(At(s, "other"));
                                                      };
                                                      s.engine.Remove(At(s, "parent"));
                                                    },
                                                    {"parent", "other"},
                                                    {},
                                                    {{"other:removed", 1}}},
                                           EdgeCase{"EnableHookAddsAComponentThatWakesAtOnce",
                                                    [](Stage& s) {
                                                      // The object goes to sleep before the action is
                                                      // planted, so the action runs on the wake below.
                                                      // That wake is the second "other:enabled", as the
                                                      // first came from Make.
                                                      At(s, "other").SetActive(false);
                                                      ActorAt(s, "other").onEnabled = [&s](Actor& a) {
                                                        // Added while its object is being woken, the new
                                                        // actor could be woken both by being added and by
                                                        // the wake in progress. It must be enabled once.
                                                        a.object().AddComponent<Actor>(s.journal, "added");
                                                      };
                                                      At(s, "other").SetActive(true);
                                                    },
                                                    {},
                                                    {"other"},
                                                    {{"added:enabled", 1}, {"other:enabled", 2}}},
                                           EdgeCase{"EnableHookDeactivatesItsOwnParent",
                                                    [](Stage& s) {
                                                      At(s, "parent").SetActive(false);
                                                      // The parent is switched off again while it is still
                                                      // being switched on. The child is enabled by Make
                                                      // and by the last line of this case, and disabled by
                                                      // the first line and by this action, which gives two
                                                      // of each.
                                                      ActorAt(s, "parent/child").onEnabled = [&s](Actor&) {
                                                        At(s, "parent").SetActive(false);
                                                      };
                                                      At(s, "parent").SetActive(true);
                                                    },
                                                    {},
                                                    {"parent", "parent/child"},
                                                    {{"child:disabled", 2}, {"child:enabled", 2}}},
                                           EdgeCase{"DisableHookRemovesItsOwnObject",
                                                    [](Stage& s) {
                                                      // The removal is asked for from inside the
                                                      // deactivation, when the object is already being
                                                      // disabled. It must still go, with a single removed
                                                      // hook.
                                                      ActorAt(s, "other").onDisabled = [&s](Actor& a) {
                                                        s.engine.Remove(a.object());
                                                      };
                                                      At(s, "other").SetActive(false);
                                                    },
                                                    {"other"},
                                                    {"parent"},
                                                    {{"other:removed", 1}}}),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// Slots are used again, so an index alone cannot tell a removed object from the one that took its
// place.
TEST(WorldHandles, AHandleToARemovedObjectStaysMissingWhenItsSlotIsReused) {
  Engine engine;
  ObjectRef old = engine.CreateObject("old");
  engine.Remove(*old);
  // This frame carries out the removal and so frees slot 0 for the next object.
  engine.RunFrame(kFrame);
  SceneObject& reuser = engine.CreateObject("new");
  engine.RunFrame(kFrame);
  EXPECT_EQ(reuser.handle().index, 0u) << "the freed slot is taken again";
  EXPECT_TRUE(old.IsMissing());
  // Using the old reference throws, and does not reach the new object that now sits in the slot.
  EXPECT_THROW(old->name(), MissingReference);
}

// Both worlds number their first object alike, so a lookup needs more than index and generation to
// turn away a handle from the other world.
TEST(WorldHandles, TwoEnginesInOneProcessKeepTheirHandlesApart) {
  Engine first, second;
  SceneObject& a = first.CreateObject("a");
  SceneObject& b = second.CreateObject("b");
  // Asserted first, because with different numbers the null result below would prove nothing.
  ASSERT_EQ(a.handle().index, b.handle().index);
  ASSERT_EQ(a.handle().generation, b.handle().generation);
  EXPECT_EQ(ObjectRef(a).get(), &a);
  EXPECT_EQ(first.world().ObjectAt(b.handle()), nullptr);
  Component& ca = first.AddComponent<Component>(a);
  Component& cb = second.AddComponent<Component>(b);
  EXPECT_EQ(ca.attachOrder(), cb.attachOrder()) << "each world counts its own components";
}

// Gives the names in the order the engine lists its objects, so one comparison covers both who is
// left and in what order.
std::vector<std::string> ObjectNames(const Engine& engine) {
  std::vector<std::string> names;
  for (const auto& o : engine.objects()) names.push_back(o->name());
  return names;
}

// Removals late and early in the lists, over several frames: what stays keeps its order, and a
// walk over the components meets none of the removed (the sanitizers would catch a freed one).
TEST(WorldRemovals, TheListsKeepTheLivingInCreationOrderWhereverRemovalsFall) {
  Stage stage;
  for (const char* name : {"a", "b", "c", "d", "e"}) stage.Make(name);
  // All the removals are asked for before the single frame, so {"c", "a"} takes two entries out in
  // one go, named in the opposite of their order in the list.
  const auto removeThenFrame = [&](std::initializer_list<const char*> paths) {
    for (const char* path : paths) stage.engine.Remove(At(stage, path));
    stage.engine.RunFrame(kFrame);
  };
  removeThenFrame({"d"});
  EXPECT_EQ(ObjectNames(stage.engine), (std::vector<std::string>{"a", "b", "c", "e"}));
  removeThenFrame({"c", "a"});
  EXPECT_EQ(ObjectNames(stage.engine), (std::vector<std::string>{"b", "e"}));
  // The list follows creation, not slots: f is made after removals have freed some, and must still
  // come after b.
  stage.Make("f");
  removeThenFrame({"e"});
  EXPECT_EQ(ObjectNames(stage.engine), (std::vector<std::string>{"b", "f"}));
  // The first match must be the oldest living actor: b's here, and f's once b has gone.
  EXPECT_EQ(stage.engine.world().FindFirst<Actor>(), At(stage, "b").Find<Actor>());
  removeThenFrame({"b"});
  EXPECT_EQ(stage.engine.world().FindFirst<Actor>(), At(stage, "f").Find<Actor>());
}

// Removes its survivor-partner when its own scene goes.
class RemovesOnUnload : public Component {
 public:
  ObjectRef partner;
  // Runs while the load is taking the old scene apart, which is when the request for the partner
  // must not be lost.
  void OnRemoved() override { engine().Remove(*partner); }
};

TEST(WorldLoads, ARemovalThatTheOldSceneAsksForDuringALoadIsCarriedOut) {
  Engine engine;
  ObjectRef survivor, later;
  engine.SetSceneSource(std::make_unique<CodeScenes>(
      std::vector<CodeScenes::Scene>{{"a",
                                      [&](Engine& e) {
                                        survivor = e.CreateObject("survivor");
                                        later = e.CreateObject("later");
                                        e.MarkSurvivesLoads(*survivor);
                                        e.MarkSurvivesLoads(*later);
                                        // This object is not marked to survive, so loading scene b
                                        // removes it, and its hook then asks for the removal of
                                        // the survivor.
                                        e.CreateObject("old").AddComponent<RemovesOnUnload>().partner = survivor;
                                      }},
                                     {"b", [](Engine& e) { e.CreateObject("new"); }}}));
  ASSERT_TRUE(engine.LoadNow(0));
  ASSERT_TRUE(engine.LoadNow(1));
  EXPECT_TRUE(survivor.IsMissing()) << "the request made while the old scene went is not dropped";
  // Nothing asked for this marked object to go, so it came through the load. Removing it now shows
  // that ordinary removals still work afterwards.
  engine.Remove(*later);
  engine.RunFrame(kFrame);
  EXPECT_TRUE(later.IsMissing());
}

TEST(WorldLoads, ABareWorldBuildsAndThrowsAwayWithoutHooks) {
  World world;
  std::vector<std::string> journal;
  {
    // Hooks are held back from here on. Otherwise adding the actor to an active object would put
    // "checked:enabled" in the journal.
    auto hold = world.HoldHooks();
    SceneObject& o = world.CreateObject("checked");
    world.AddComponent(o, std::make_unique<Actor>(journal, "checked"));
    // Discarding throws away what was built along with the held hooks, so the actor goes without
    // even a removed entry.
    hold.Discard();
  }
  EXPECT_TRUE(world.objects().empty());
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(world.engine(), nullptr);
}

}  // namespace
}  // namespace rp
