/*
 * Plays copies of a templated object tree, removes them, and checks that the next copy, built in
 * the storage they left, looks new to the game. EffectTemplate builds the tree, its Probe
 * components journal their hooks and gather state, and Look flattens a live copy into rows that
 * can be compared. Remove takes effect when a frame ends, so a RunFrame follows it before spares
 * are counted. The later tests cover the limits on kept copies and a scene load.
 */
#include "platform/core/copy_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::CodeScenes;

constexpr float kFrame = 1.0f / 60.0f;

// Notes its hooks, by object name, in the journal of the test under way; its private state grows
// in play, so a copy built in its storage would show any of it that survived.
class Probe : public Component {
 public:
  // Static because MakeProbe builds probes without arguments, so a test has no other way to hand
  // them its journal. Null turns the noting off.
  static inline std::vector<std::string>* journal = nullptr;
  // Extra work run from inside the enabled hook, so a test can remove or make copies while one is
  // still waking up. Empty means nothing extra happens.
  static inline std::function<void(Probe&)> onEnabled;

  std::string label = "a label longer than a short string's own buffer";
  int frames() const { return frames_; }
  size_t seen() const { return seen_.size(); }

  void OnCreated() override { Note("created"); }
  void OnEnabled() override {
    Note("enabled");
    if (onEnabled) onEnabled(*this);
  }
  void OnFirstFrame() override { Note("first frame"); }
  void OnFrame() override {
    ++frames_;
    seen_.push_back(frames_);
  }
  void OnDisabled() override { Note("disabled"); }
  void OnRemoved() override { Note("removed"); }

 private:
  void Note(const char* hook) {
    if (journal) journal->push_back(object().name() + ":" + hook);
  }
  int frames_ = 0;
  std::vector<int> seen_;
};

// With storage given, placement new runs the constructor there, which puts every field back to its
// initial value; with null the probe gets its own heap memory.
Component* MakeProbe(void* memory) { return memory ? new (memory) Probe() : new Probe(); }

// A top object with a tagged, moved child and an inactive one, each with a probe the build labels.
class EffectTemplate : public ObjectTemplate {
 public:
  const std::string& Name() const override { return name_; }
  // Spark is made before Hidden, and Look visits children in that order, so the rows of a copy are
  // the root at 0, Spark at 1 and Hidden at 2.
  SceneObject& Build(World& world) const override {
    SceneObject& root = world.CreateObject("Effect");
    Add(world, root, "top");
    SceneObject& spark = world.CreateObject("Spark", &root);
    spark.SetTag("Spark");
    spark.transform().SetPosition({1.0f, 2.0f, 3.0f});
    Add(world, spark, "spark");
    SceneObject& hidden = world.CreateObject("Hidden", &root);
    hidden.SetActive(false);
    Add(world, hidden, "hidden");
    return root;
  }

 private:
  static void Add(World& world, SceneObject& object, const char* label) {
    // The downcast holds because MakeProbe, passed in the same call, makes nothing but Probe
    // objects.
    static_cast<Probe&>(world.AddRenewable(object, typeid(Probe), &MakeProbe)).label = label;
  }
  // The same for every instance, so the test with many templates passes only if the store tells
  // them apart by something other than the name.
  std::string name_ = "effect";
};

// What the game can see of a copy, object by object in build order.
struct Seen {
  std::string path, tag, parent;
  bool active, inHierarchy;
  glm::vec3 position;
  size_t children;
  std::string label;
  int frames;
  size_t seen;
  // The defaulted comparison takes in each field, so a field added here is checked between copies
  // without further work. Positions must match exactly.
  bool operator==(const Seen&) const = default;
};

// Depth first, with a parent's row ahead of its children's. An object without a probe gets -1
// frames, which keeps it apart from a probe that has not run, such as the one on the inactive
// object, with 0.
void Look(const SceneObject& object, std::vector<Seen>& out) {
  const auto* probe = object.Find<Probe>();
  out.push_back({object.Path(), object.tag(), object.parent() ? object.parent()->name() : "", object.activeSelf(),
                 object.activeInHierarchy(), object.transform().position(), object.transform().children().size(),
                 probe ? probe->label : "", probe ? probe->frames() : -1, probe ? probe->seen() : 0});
  for (const Transform* child : object.transform().children()) Look(child->object(), out);
}

// What one round leaves behind for comparison. The addresses in storage are compared, never
// followed, as the objects are gone by then. The first handle is the root object's; the rest
// belong to the children's probes.
struct Play {
  std::vector<std::string> journal;
  std::vector<Seen> seen;
  std::vector<Handle> handles;
  std::vector<const void*> storage;
};

struct Effects : ::testing::Test {
  Effects() { Probe::journal = &journal; }
  // The statics outlive the fixture, so they are cleared here. This body runs before the members
  // are destroyed, so the engine's teardown no longer reaches the journal or a test's lambda.
  ~Effects() override {
    Probe::journal = nullptr;
    Probe::onEnabled = nullptr;
  }

  // Makes a copy under `parent`, plays three frames with it and removes it.
  Play PlayOne() {
    journal.clear();
    Play run;
    SceneObject& copy = engine.Instantiate(effect, {4.0f, 0.0f, 0.0f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &parent);
    for (int i = 0; i < 3; ++i) engine.RunFrame(kFrame);
    // Must come before the removal: the rows are read from the living copy.
    Look(copy, run.seen);
    run.storage.push_back(&copy);
    run.handles.push_back(copy.handle());
    for (const Transform* child : copy.transform().children()) {
      run.storage.push_back(&child->object());
      run.storage.push_back(child->object().Find<Probe>());
      run.handles.push_back(child->object().Find<Probe>()->handle());
    }
    // Changed after the rows were taken, so the old text would show up in the next copy's row if
    // it survived in the storage.
    copy.Find<Probe>()->label = "changed in play";
    engine.Remove(copy);
    engine.RunFrame(kFrame);
    // Taken only after the frame that finishes the removal, so the disabled and removed hooks are
    // part of the comparison.
    run.journal = journal;
    return run;
  }

  std::vector<std::string> journal;
  Engine engine;
  // Needs the engine declared above it, which owns the object. This is the one object left
  // whenever a test expects a count of 1.
  SceneObject& parent = engine.CreateObject("Parent");
  EffectTemplate effect;
};

TEST_F(Effects, ACopyBuiltInARemovedOnesStorageIsNewInAllTheGameSees) {
  const Play first = PlayOne();
  // Without a spare, the second copy would not be built in kept storage and the comparisons below
  // would prove nothing.
  ASSERT_EQ(engine.world().SpareCopies(effect), 1);
  const Play second = PlayOne();

  EXPECT_EQ(second.storage, first.storage) << "the second copy is built in the first one's storage";
  EXPECT_EQ(second.seen, first.seen) << "names, tags, flags, places, parents, fields and private state";
  EXPECT_EQ(second.journal, first.journal) << "the same hooks in the same order";
  EXPECT_EQ(first.journal.front(), "Effect:created");
  EXPECT_EQ(std::count(first.journal.begin(), first.journal.end(), "Hidden:created"), 0);
  // The addresses are equal but the handles must differ, or a handle kept from the first copy
  // would find the second one living in its place.
  for (size_t i = 0; i < first.handles.size(); ++i) {
    EXPECT_NE(second.handles[i], first.handles[i]) << "fresh handles";
  }
  EXPECT_EQ(engine.world().ObjectAt(first.handles[0]), nullptr);
  EXPECT_EQ(engine.world().ComponentAt(second.handles[1]), nullptr) << "the second copy is gone too";
  EXPECT_TRUE(parent.transform().children().empty());
  EXPECT_EQ(engine.objects().size(), 1u);
}

TEST_F(Effects, ACopyThatGrewInPlayLeavesNothingOfWhatItGainedToTheNext) {
  SceneObject& copy = engine.Instantiate(effect, {}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // The copy gains a fourth object and a second probe on its root, neither of which the template
  // builds. The next copy must show three rows and the label "top" again.
  engine.CreateObject("Stowaway", &copy);
  engine.AddComponent<Probe>(copy).label = "added in play";
  engine.Remove(copy);
  engine.RunFrame(kFrame);
  const Play next = PlayOne();
  EXPECT_EQ(next.seen.size(), 3u) << "no stowaway";
  EXPECT_EQ(next.seen[0].label, "top");
  EXPECT_EQ(next.seen[0].children, 2u);
  EXPECT_EQ(engine.objects().size(), 1u);
}

TEST_F(Effects, ACopyThatRemovesItselfOrMakesAnotherInItsOwnHooksLeavesTheNextWhole) {
  ObjectRef inner;
  bool madeInner = false;
  Probe::onEnabled = [&](Probe& probe) {
    // The hook also runs for the child's probe; only the root's may remove the copy.
    if (probe.object().name() != "Effect") return;
    engine.Remove(probe.object());
    // The inner copy's own root comes through this hook too. The exchange lets just the first pass
    // make a copy; otherwise each copy would make another without end.
    if (!std::exchange(madeInner, true)) inner = engine.Instantiate(effect, {}, glm::quat(1, 0, 0, 0));
  };
  ObjectRef outer = engine.Instantiate(effect, {}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(inner);
  EXPECT_EQ(inner->transform().children().size(), 2u);
  engine.RunFrame(kFrame);
  EXPECT_TRUE(outer.IsMissing());
  EXPECT_TRUE(inner.IsMissing());
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "Effect:removed"), 2);
  // Both copies were alive at once, so each needed storage of its own, and both are kept.
  EXPECT_EQ(engine.world().SpareCopies(effect), 2);

  Probe::onEnabled = nullptr;
  const Play first = PlayOne();
  const Play second = PlayOne();
  EXPECT_EQ(second.seen, first.seen);
  EXPECT_EQ(second.journal, first.journal);
  EXPECT_EQ(first.seen[0].frames, 3);
  EXPECT_EQ(engine.objects().size(), 1u);
}

TEST_F(Effects, MoreCopiesThanAreKeptComeAndGoWhole) {
  std::vector<ObjectRef> copies;
  // Three over the limit: the first round has to let three copies' storage go, and the second
  // mixes kept storage with new.
  const int many = CopyStore::kPerTemplate + 3;
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < many; ++i) copies.emplace_back(engine.Instantiate(effect, {}, glm::quat(1, 0, 0, 0)));
    engine.RunFrame(kFrame);
    for (ObjectRef& copy : copies) {
      EXPECT_EQ(copy->transform().children().size(), 2u);
      // One frame has run since the copy was made, so any other count would be left over from the
      // round before.
      EXPECT_EQ(copy->Find<Probe>()->frames(), 1);
      engine.Remove(*copy);
    }
    engine.RunFrame(kFrame);
    copies.clear();
    EXPECT_EQ(engine.world().SpareCopies(effect), CopyStore::kPerTemplate);
  }
  EXPECT_EQ(engine.objects().size(), 1u);
}

TEST(CopyStore, ManyTemplatesShareTheKeptPlacesTheOldestCopyGivingWayFirst) {
  Engine engine;
  // Each template leaves one spare, five more than the store keeps, so those of templates 0 to 4
  // give way and effects[5] holds the oldest one left.
  std::vector<EffectTemplate> effects(CopyStore::kMaxSpares + 5);
  for (const EffectTemplate& effect : effects) {
    engine.Remove(engine.Instantiate(effect, {}, glm::quat(1, 0, 0, 0)));
    engine.RunFrame(kFrame);
  }
  EXPECT_EQ(engine.world().SpareCopies(effects.front()), 0) << "given way";
  EXPECT_EQ(engine.world().SpareCopies(effects[5]), 1);
  EXPECT_EQ(engine.world().SpareCopies(effects.back()), 1);
  // With no spare left for this template, the copy is built from scratch and must be just as
  // complete.
  SceneObject& again = engine.Instantiate(effects.front(), {}, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(again.Find<Probe>()->label, "top");
  EXPECT_EQ(again.transform().children().size(), 2u);
}

TEST(CopyStore, SpareStorageOutlivesALoadAndServesTheNextScene) {
  std::vector<std::string> journal;
  Probe::journal = &journal;
  Engine engine;
  EffectTemplate effect;
  ObjectRef inScene;
  engine.SetSceneSource(std::make_unique<CodeScenes>(std::vector<CodeScenes::Scene>{
      {"a", [&](Engine& e) { inScene = e.Instantiate(effect, {}, glm::quat(1, 0, 0, 0)); }},
      {"b", [&](Engine& e) { inScene = e.Instantiate(effect, {}, glm::quat(1, 0, 0, 0)); }}}));
  ASSERT_TRUE(engine.LoadNow(0));
  // Leaves one spare beside the copy living in the scene. The load then uses that spare for the
  // new scene's copy and gets the old scene's storage back, so the count ends at 1 again.
  engine.Remove(engine.Instantiate(effect, {}, glm::quat(1, 0, 0, 0)));
  engine.RunFrame(kFrame);
  ASSERT_EQ(engine.world().SpareCopies(effect), 1);
  ASSERT_TRUE(engine.LoadNow(1));
  ASSERT_TRUE(inScene);
  EXPECT_EQ(inScene->transform().children().size(), 2u);
  EXPECT_EQ(inScene->Find<Probe>()->label, "top");
  EXPECT_EQ(engine.world().SpareCopies(effect), 1) << "the old scene's copy took the storage the new one used";
  Probe::journal = nullptr;
}

}  // namespace
}  // namespace rp
