/*
 * Writes small JSON scenes and templates into a temporary folder, has an Engine load them through
 * SceneFiles, and compares the objects, references, log messages and state dump that come out.
 * Order matters: component types are registered and build.json is written first, then a SceneFiles
 * is made and handed to the engine, and LoadNow picks a scene by its index in the build list. The
 * fixture shares one folder, registry and engine among these steps. Tests about what is kept
 * between loads repeat LoadNow on the same source.
 */
#include "platform/scene_io/scene_files.h"

#include <gtest/gtest.h>

#include "platform/path/track_path.h"
#include "platform/physics/collider.h"
#include "platform/prefs/preference_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/state_dump.h"
#include "platform/ui/widgets.h"
#include "tests/support/code_scenes.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// A component of the test's own with the kinds of field scenes fill in: a number, references to
// components on other objects and a class-level value.
class PathRider : public Component {
 public:
  // One value for all riders. It is described with ClassField, so a scene that tries to set "Laps"
  // on a component is refused.
  static int32_t Laps;
  Ref<TrackPath> trackPath;
  Ref<SphereCollider> collider;
  float speed = 0.0f;

  static void ResetClassFields() { Laps = 0; }
  // The names given here are the keys a scene writes under "fields"; they also come back in error
  // paths and in the state dump.
  static void Describe(Describer<PathRider>& d) {
    d.ClassField("Laps", &PathRider::Laps)
        .Field("trackPath", &PathRider::trackPath)
        .Field("collider", &PathRider::collider)
        .Field("speed", &PathRider::speed);
  }
};
int32_t PathRider::Laps = 0;

// Holds a template to copy later, as an effect's owner does.
class Spawner : public Component {
 public:
  TemplateRef prefab;
  static void Describe(Describer<Spawner>& d) { d.Field("prefab", &Spawner::prefab); }
};

class SceneFilesTest : public ::testing::Test {
 protected:
  SceneFilesTest() {
    // A type has to be registered before a scene names it, or the load ends with "unknown
    // component type". MeshRenderer is added by the one test that needs it.
    registry.Register<TrackPath>();
    registry.Register<SphereCollider>();
    registry.Register<Slider>();
    registry.Register<TextLabel>();
    registry.Register<PathRider>();
    registry.Register<Spawner>();
    // Has to exist before a SceneFiles is made, because the constructor already checks the build
    // list and throws on a bad one.
    content.Write("build.json", R"({"scenes": [{"name": "Main", "file": "scenes/main.json"}]})");
  }

  // Loads scene/main.json with the given text; returns the error text, empty on success.
  std::string Load(const std::string& sceneText) {
    content.Write("scenes/main.json", sceneText);
    // Every call installs a new source. Tests that look at what a source keeps between loads call
    // LoadNow themselves.
    engine.SetSceneSource(std::make_unique<SceneFiles>(content.path(), registry));
    LogCapture log(engine.log());
    if (engine.LoadNow(0)) return {};
    // A failure that logged nothing still returns some text, since an empty result would be taken
    // for success.
    return log.lines.empty() ? "failed without a message" : log.lines.back().second;
  }

  // Members are destroyed in reverse order, so the engine goes before the registry and the folder
  // that its scene source was given.
  TempFolder content;
  ComponentRegistry registry;
  Engine engine;
};

TEST_F(SceneFilesTest, BuildsObjectsComponentsAndReferences) {
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "Track", "position": [1, 0, 0],
     "components": [{"type": "TrackPath", "fields": {"points": [[0,0,0],[0,0,10]], "closed": false}}]},
    {"name": "Ball", "tag": "Player", "children": [{"name": "Body", "active": false}],
     "components": [{"type": "PathRider", "fields": {"trackPath": "Track", "speed": 7.5}},
                    {"type": "SphereCollider", "enabled": false, "fields": {"radius": 0.25, "isTrigger": true}}]}
  ]})"),
            "");
  SceneObject* ball = engine.FindWithTag("Player");
  ASSERT_NE(ball, nullptr);
  auto* rider = ball->Find<PathRider>();
  EXPECT_EQ(rider->speed, 7.5f);
  // The scene writes just the object's name; the field's type, Ref<TrackPath>, decides which
  // component of that object is taken.
  EXPECT_EQ(rider->trackPath.get(), engine.FindByPath("Track")->Find<TrackPath>());
  EXPECT_FALSE(ball->Find<SphereCollider>()->enabled());
  EXPECT_FALSE(engine.FindByPath("Ball/Body")->activeSelf());
  EXPECT_EQ(engine.FindByPath("Track")->transform().position(), glm::vec3(1, 0, 0));
}

// A path inside a template is looked up from the root of its own copy, while a path in an override
// is looked up from the scene. So "Inner" gives First/Inner for the first copy, and "Other" gives
// the top-level object for the second.
TEST_F(SceneFilesTest, TemplatesResolveTheirOwnPathsAndTakeOverridesFromTheScene) {
  content.Write("templates/label.json", R"({"name": "Holder", "components": [{"type": "PathRider",
      "fields": {"trackPath": "Inner"}}],
      "children": [{"name": "Inner", "components": [{"type": "TrackPath"}, {"type": "TextLabel", "fields": {"text": "a"}}]}]})");
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "Other", "components": [{"type": "TrackPath"}]},
    {"template": "templates/label.json", "name": "First", "position": [0, 2, 0]},
    {"template": "templates/label.json", "name": "Second",
     "overrides": [{"object": "Inner", "components": [{"type": "TextLabel", "fields": {"text": "b"}}]},
                   {"object": "", "components": [{"type": "PathRider", "fields": {"trackPath": "Other"}}]}]}
  ]})"),
            "");
  SceneObject* first = engine.FindByPath("First");
  SceneObject* second = engine.FindByPath("Second");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->transform().position().y, 2.0f);
  EXPECT_EQ(first->Find<PathRider>()->trackPath.get(), engine.FindByPath("First/Inner")->Find<TrackPath>());
  EXPECT_EQ(second->Find<PathRider>()->trackPath.get(), engine.FindByPath("Other")->Find<TrackPath>());
  // The first copy keeps "a": an override belongs to its copy and does not change the template
  // both share.
  EXPECT_EQ(engine.FindByPath("First/Inner")->Find<TextLabel>()->text, "a");
  EXPECT_EQ(engine.FindByPath("Second/Inner")->Find<TextLabel>()->text, "b");
}

// Each case looks for a piece of the message. Paths are JSON pointers that count from 0, with "/"
// inside a key written as ~1 and "~" as ~0, so the key "a/b~c" appears as a~1b~0c. A fault inside
// a template is reported with the template's file name and a path from that file's root.
TEST_F(SceneFilesTest, BadDataIsReportedWithFileAndJsonPathAndNothingIsLeftBehind) {
  // Wraps a leaf object in the given number of parents. Each parent adds two levels of JSON: its
  // own braces and its list of children.
  auto nested = [](int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
  };
  // Deep enough to overflow the parser's and the builder's stacks if nothing stopped them.
  const std::string deep = nested(100000);
  // 101 parents and a leaf make 205 JSON levels: 2 for the outer object and list, 202 for the
  // parents and 1 for the leaf. That is below the limit of 256 for the text, so the limit of 100
  // for objects is the one that answers.
  const std::string deepObjects = nested(101);
  content.Write("templates/loop.json", R"({"template": "templates/loop.json"})");
  content.Write("templates/broken.json",
                R"({"name": "B", "components": [{"type": "Slider", "fields": {"value": "x"}}]})");
  struct Case {
    // Plain pointers, so the strings deep and deepObjects have to outlive the cases that take
    // their c_str().
    const char* scene;
    const char* expected;
  };
  // The syntax case counts lines and columns from 1: two spaces and {"name": fill columns 1 to 10,
  // a space is column 11, and the stray brace stands at column 12. The very deep scene appears
  // twice because the start of its path and the reason are checked as separate pieces of the
  // message.
  const Case cases[] = {
      {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
       "scenes/main.json at /objects/0/components/0/type: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "a", "components": [{"type": "Slider", "fields": {"vallue": 1}}]}]})",
       "scenes/main.json at /objects/0/components/0/fields/vallue: unknown field \"vallue\" of Slider"},
      {R"({"objects": [{"name": "a", "components": [{"type": "TextLabel", "fields": {"fontSize": 2.5}}]}]})",
       "at /objects/0/components/0/fields/fontSize: expected a whole number"},
      {R"({"objects": [{"name": "a", "components": [{"type": "PathRider", "fields": {"trackPath": "Missing"}}]}]})",
       "at /objects/0/components/0/fields/trackPath: no object at \"Missing\""},
      {R"({"objects": [{"name": "a", "components": [{"type": "PathRider", "fields": {"trackPath": "a"}}]}]})",
       "object \"a\" has no TrackPath"},
      {R"({"objects": [{"name": "a", "colour": 1}]})", "at /objects/0/colour: unknown key \"colour\""},
      {R"({"objects": [{"name": "a", "components": [{"type": "Slider", "fields": {"a/b~c": 1}}]}]})",
       "at /objects/0/components/0/fields/a~1b~0c: unknown field \"a/b~c\""},
      {R"({"objects": [{"template": "templates/none.json"}]})", "templates/none.json: cannot open the file"},
      {R"({"objects": [{"template": "../outside.json"}]})", "may not leave the content folder"},
      {R"({"objects": [{"template": "templates/loop.json"}]})", "templates nest too deep"},
      {R"({"objects": [{"template": "templates/broken.json"}]})",
       "templates/broken.json at /components/0/fields/value: expected a number, got text"},
      {R"({"objects": [{"name": "a", "components": [{"type": "PathRider", "fields": {"Laps": 3}}]}]})",
       "class-level field"},
      {"{\"objects\": [\n  {\"name\": }\n]}", "scenes/main.json: not valid JSON at line 2, column 12"},
      {deep.c_str(), "scenes/main.json at /objects/0/children/0/children/0/"},
      {deep.c_str(), "nested deeper than 256 levels"},
      {deepObjects.c_str(), "objects nest deeper than 100 levels"},
  };
  for (const Case& c : cases) {
    const std::string error = Load(c.scene);
    EXPECT_NE(error.find(c.expected), std::string::npos) << std::string(c.scene).substr(0, 200) << "\n got: " << error;
    // No case loads successfully, so there is no earlier scene to keep, and an object found here
    // would be left over from the failed build.
    EXPECT_TRUE(engine.objects().empty()) << c.scene;
  }
  // Even stopped at 256 JSON levels, the path would hold over a hundred steps of "/children/0" at
  // 11 characters each, well past 1,000 characters if written in full.
  EXPECT_LT(Load(deep).size(), 500u) << "the path in the message is cut short";
}

// References wait for the end of the load, many of them sharing most of their JSON path with the
// one queued before: the one that fails still names its own file and path.
TEST_F(SceneFilesTest, AFailingReferenceNamesItsOwnPlaceAmongThoseQueuedBeforeIt) {
  content.Write("templates/label.json", R"({"name": "Holder", "components": [{"type": "PathRider",
      "fields": {"trackPath": "Inner"}}], "children": [{"name": "Inner", "components": [{"type": "TrackPath"}]}]})");
  // Two riders sit on the root. The first finds "In" and the second fails, so the message has to
  // say /components/1 and not /components/0.
  content.Write("templates/bad.json", R"({"name": "Bad", "children": [{"name": "In", "components": [{"type":
      "TrackPath"}]}], "components": [{"type": "PathRider", "fields": {"trackPath": "In"}},
      {"type": "PathRider", "fields": {"trackPath": "Nowhere"}}]})");
  struct Case {
    const char* scene;
    const char* expected;
  };
  // A good reference comes before the failing one in the same component, in another object, in a
  // template's copy or in the failing template itself. In the last case the bad path was written
  // in an override, so the message names scenes/main.json and the override's place, not
  // label.json.
  const Case cases[] = {
      {R"({"objects": [{"name": "T", "components": [{"type": "TrackPath"}, {"type": "SphereCollider"}]},
          {"name": "a", "components": [{"type": "PathRider", "fields": {"trackPath": "T", "collider": "Missing"}}]}]})",
       "scenes/main.json at /objects/1/components/0/fields/collider: no object at \"Missing\""},
      {R"({"objects": [{"name": "T", "components": [{"type": "TrackPath"},
          {"type": "PathRider", "fields": {"trackPath": "T"}}]},
          {"name": "a", "components": [{"type": "PathRider", "fields": {"trackPath": "Gone"}}]}]})",
       "scenes/main.json at /objects/1/components/0/fields/trackPath: no object at \"Gone\""},
      {R"({"objects": [{"template": "templates/label.json"},
          {"name": "b", "components": [{"type": "PathRider", "fields": {"trackPath": "Nope"}}]}]})",
       "scenes/main.json at /objects/1/components/0/fields/trackPath: no object at \"Nope\""},
      {R"({"objects": [{"name": "T", "components": [{"type": "TrackPath"},
          {"type": "PathRider", "fields": {"trackPath": "T"}}]}, {"template": "templates/bad.json"}]})",
       "templates/bad.json at /components/1/fields/trackPath: no object at \"Nowhere\""},
      {R"({"objects": [{"template": "templates/label.json"}, {"template": "templates/label.json",
          "overrides": [{"object": "", "components": [{"type": "PathRider", "fields": {"trackPath": "Far"}}]}]}]})",
       "scenes/main.json at /objects/1/overrides/0/components/0/fields/trackPath: no object at \"Far\""},
  };
  for (const Case& c : cases) {
    const std::string error = Load(c.scene);
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.scene << "\n got: " << error;
    EXPECT_TRUE(engine.objects().empty()) << c.scene;
  }
}

TEST_F(SceneFilesTest, ASceneEditedBetweenLoadsIsBuiltFromItsNewText) {
  content.Write("scenes/main.json", R"({"objects": [{"name": "A"}]})");
  engine.SetSceneSource(std::make_unique<SceneFiles>(content.path(), registry));
  ASSERT_TRUE(engine.LoadNow(0));
  // The same text is loaded twice, so the edit below meets a source that has already had a chance
  // to reuse it.
  ASSERT_TRUE(engine.LoadNow(0));
  EXPECT_NE(engine.FindByPath("A"), nullptr);
  // The equal length matters: a check of the file's size alone would miss this edit.
  content.Write("scenes/main.json", R"({"objects": [{"name": "B"}]})");  // as long as before
  ASSERT_TRUE(engine.LoadNow(0));
  EXPECT_EQ(engine.FindByPath("A"), nullptr);
  EXPECT_NE(engine.FindByPath("B"), nullptr);
  content.Write("scenes/main.json", R"({"objects": [{"name": )");
  LogCapture log(engine.log());
  EXPECT_FALSE(engine.LoadNow(0));
  ASSERT_FALSE(log.lines.empty());
  EXPECT_NE(log.lines.back().second.find("scenes/main.json: not valid JSON"), std::string::npos);
  EXPECT_NE(engine.FindByPath("B"), nullptr) << "the current scene stays";
  content.Write("scenes/main.json", R"({"objects": [{"name": "C"}]})");
  ASSERT_TRUE(engine.LoadNow(0));
  EXPECT_NE(engine.FindByPath("C"), nullptr);
}

// The first copy of a template and the first load of a scene text are built from their documents,
// later ones from plans: every copy and every load of the same files comes out the same.
TEST_F(SceneFilesTest, EveryLoadOfTheSameFilesBuildsTheSameWorld) {
  // Used twice below, once plain and once with overrides. If an override got into what is kept for
  // the template, First would show the text "b" or the track Other in a later load.
  content.Write("templates/label.json", R"({"name": "Holder", "components": [{"type": "PathRider",
      "fields": {"trackPath": "Inner", "speed": 2}}],
      "children": [{"name": "Inner", "components": [{"type": "TrackPath"}, {"type": "TextLabel", "fields": {"text": "a"}}]}]})");
  content.Write("templates/part.json",
                R"({"name": "P", "components": [{"type": "TextLabel", "fields": {"text": "p"}}]})");
  content.Write("scenes/main.json", R"({"objects": [
    {"name": "Other", "components": [{"type": "TrackPath"},
                                     {"type": "Spawner", "fields": {"prefab": "templates/part.json"}}]},
    {"template": "templates/label.json", "name": "First", "position": [0, 2, 0]},
    {"template": "templates/label.json", "name": "Second",
     "overrides": [{"object": "Inner", "components": [{"type": "TextLabel", "fields": {"text": "b"}}]},
                   {"object": "", "components": [{"type": "PathRider", "fields": {"trackPath": "Other"}}]}]},
    {"template": "templates/part.json", "tag": "Copied"}
  ]})");
  engine.SetSceneSource(std::make_unique<SceneFiles>(content.path(), registry));
  ASSERT_TRUE(engine.LoadNow(0));
  const Json first = DumpState(engine, registry);
  // The six are Other, First, First/Inner, Second, Second/Inner and the copy of part.json. The
  // Spawner's prefab names a template without adding an object.
  EXPECT_EQ(first["objects"].size(), 6u);
  EXPECT_EQ(engine.FindByPath("Second/Inner")->Find<TextLabel>()->text, "b");
  // The third load shows that building from what was kept does not alter it.
  for (int load = 2; load <= 3; ++load) {
    ASSERT_TRUE(engine.LoadNow(0));
    EXPECT_EQ(DumpState(engine, registry), first) << "load " << load;
  }
}

// A copy written in the scene is built in the storage that the last removed copy of the same
// template left, as an instantiated one is, and is as new as any: fresh values from the file.
TEST_F(SceneFilesTest, ACopyInASceneIsBuiltInTheStorageOfTheOneRemovedWithTheLastScene) {
  content.Write("templates/rider.json", R"({"name": "Rider", "children": [{"name": "Track",
      "components": [{"type": "TrackPath"}]}],
      "components": [{"type": "PathRider", "fields": {"trackPath": "Track", "speed": 7.5}}]})");
  ASSERT_EQ(Load(R"({"objects": [{"template": "templates/rider.json"},
    {"name": "Holder", "components": [{"type": "Spawner", "fields": {"prefab": "templates/rider.json"}}]}]})"),
            "");
  // Read once and used after later loads have replaced Holder, so the template has to outlive the
  // scene object that named it.
  const ObjectTemplate& rider = *engine.FindByPath("Holder")->Find<Spawner>()->prefab;
  EXPECT_EQ(engine.world().SpareCopies(rider), 0);
  std::vector<const SceneObject*> built;
  // The storage alternates between two places. The first reload builds while copy 1 is still in
  // the scene, so it needs new storage, and copy 1 then becomes the spare. The second reload takes
  // that spare and leaves copy 2 behind as the next one. So built[2] equals built[0], with one
  // spare after each reload.
  for (int load = 1; load <= 3; ++load) {
    SceneObject* copy = engine.FindByPath("Rider");
    ASSERT_TRUE(copy);
    PathRider* pathRider = copy->Find<PathRider>();
    EXPECT_EQ(pathRider->speed, 7.5f) << "load " << load;
    EXPECT_EQ(pathRider->trackPath.get(), engine.FindByPath("Rider/Track")->Find<TrackPath>());
    pathRider->speed = 99.0f;  // changed in play; the next copy in this storage starts afresh
    built.push_back(copy);
    ASSERT_TRUE(engine.LoadNow(0));
    EXPECT_EQ(engine.world().SpareCopies(rider), 1) << "load " << load;
  }
  EXPECT_NE(built[1], built[0]) << "built while the first copy was still in the scene";
  EXPECT_EQ(built[2], built[0]) << "built in the storage of the copy removed before";
}

TEST_F(SceneFilesTest, ALevelLoadedAgainFindsItsCurveAndRoadMadeAlready) {
  registry.Register<MeshRenderer>();
  ASSERT_EQ(Load(R"({"objects": [{"name": "Track", "position": [2, 0, 0], "components": [
    {"type": "TrackPath", "fields": {"points": [[0, 0, 0], [0, 0, 30], [5, 0, 60]]}},
    {"type": "MeshRenderer", "fields": {"mesh": "road"}}]}]})"),
            "");
  const auto track = [&] { return engine.FindByPath("Track"); };
  // Holding this shared pointer keeps the curve alive across the reload, so an equal address
  // afterwards means the same curve and not a new one in reused memory.
  const std::shared_ptr<const TrackCurve> curve = track()->Find<TrackPath>()->SharedCurve();
  const std::vector<Mesh>* road = track()->Find<MeshRenderer>()->RoadChunks();
  // Without this check two null results would compare equal at the end and pass.
  ASSERT_NE(road, nullptr);
  ASSERT_TRUE(engine.LoadNow(0));
  EXPECT_EQ(track()->Find<TrackPath>()->SharedCurve(), curve);
  EXPECT_EQ(track()->Find<MeshRenderer>()->RoadChunks(), road);
}

// A template first read for a copy in the scene is checked by building that copy. When the load
// fails the template is read again next time, so a fault found late (a reference resolved at the
// end of the load) still fails every load that names the template, and a fixed file is used.
TEST_F(SceneFilesTest, ATemplateWhoseCopyFailedFailsTheNextLoadThatNamesItAndIsReadAgain) {
  // Replaces the fixture's build list with two scenes that reach one template in different ways:
  // index 0 places a copy of it, index 1 names it in a Spawner field.
  content.Write("build.json", R"({"scenes": [{"name": "Copy", "file": "scenes/copy.json"},
                                             {"name": "Field", "file": "scenes/field.json"}]})");
  content.Write("scenes/copy.json", R"({"objects": [{"template": "templates/part.json"}]})");
  content.Write(
      "scenes/field.json",
      R"({"objects": [{"name": "S", "components": [{"type": "Spawner", "fields": {"prefab": "templates/part.json"}}]}]})");
  content.Write("templates/part.json",
                R"({"name": "P", "components": [{"type": "PathRider", "fields": {"trackPath": "Missing"}}]})");
  // Installed once for the whole test, because what the source remembers of a failed template is
  // the point here.
  engine.SetSceneSource(std::make_unique<SceneFiles>(content.path(), registry));
  const auto loadError = [&](int index) {
    LogCapture log(engine.log());
    if (engine.LoadNow(index)) return std::string();
    return log.lines.empty() ? std::string("failed without a message") : log.lines.back().second;
  };
  const std::string fault = "templates/part.json at /components/0/fields/trackPath: no object at \"Missing\"";
  EXPECT_NE(loadError(0).find(fault), std::string::npos);
  EXPECT_NE(loadError(1).find(fault), std::string::npos) << "the prefab is not taken as checked";
  EXPECT_NE(loadError(0).find(fault), std::string::npos);
  content.Write("templates/part.json",
                R"({"name": "P", "children": [{"name": "T", "components": [{"type": "TrackPath"}]}],
      "components": [{"type": "PathRider", "fields": {"trackPath": "T"}}]})");
  EXPECT_EQ(loadError(0), "");
  EXPECT_EQ(engine.FindByPath("P")->Find<PathRider>()->trackPath.get(), engine.FindByPath("P/T")->Find<TrackPath>());
  EXPECT_EQ(loadError(1), "");
}

// The build list is checked while SceneFiles is constructed, and a fault is thrown as SceneError,
// so no engine or log is needed.
TEST(BuildList, ProblemsNameTheBuildListAndTheEntry) {
  ComponentRegistry registry;
  struct Case {
    const char* text;
    const char* expected;
  };
  // The pieces show where a fault is placed: an empty list at /scenes, an entry without a file at
  // that entry, a repeated name at the second of the two, and a text that is not an object at the
  // root, written as a lone "/".
  const Case cases[] = {
      {R"({"scenes": []})", "build.json at /scenes: the build list is empty"},
      {R"({"scenes": [{"name": "A"}]})", "build.json at /scenes/0: expected"},
      {R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})",
       "/scenes/1/name: two scenes"},
      {R"({"scenes": [{"name": "A", "file": "/etc/passwd"}]})", "/scenes/0/file: file names are relative"},
      {R"([1, 2])", "build.json at /: expected"},
  };
  for (const Case& c : cases) {
    TempFolder content;
    content.Write("build.json", c.text);
    try {
      SceneFiles files(content.path(), registry);
      // Reached when the constructor accepts the text. The catch takes just SceneError, so an
      // exception of another type fails the test too.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
  }
}

TEST_F(SceneFilesTest, DumpShowsEveryObjectWithDescribedFieldsAndReferencePaths) {
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "Track", "components": [{"type": "TrackPath", "fields": {"points": [[0,0,0],[0,0,0.1]]}}]},
    {"name": "Ball", "tag": "Player", "position": [0, 1, 0],
     "components": [{"type": "PathRider", "fields": {"trackPath": "Track", "speed": 0.1}}]}
  ]})"),
            "");
  engine.prefs().SetInt("Coins", 4);
  const Json dump = DumpState(engine, registry);
  EXPECT_EQ(dump["scene"]["name"], "Main");
  EXPECT_EQ(dump["prefs"]["Coins"], 4);
  const Json& ball = dump["objects"][1];
  EXPECT_EQ(ball["path"], "Ball");
  EXPECT_EQ(ball["tag"], "Player");
  EXPECT_EQ(ball["position"], Json::parse("[0, 1, 0]"));
  const Json& fields = ball["components"][0]["fields"];
  EXPECT_EQ(ball["components"][0]["type"], "PathRider");
  // A component reference is dumped as the path of its object, the form in which the scene file
  // wrote it.
  EXPECT_EQ(fields["trackPath"], "Track");
  // The field is a float, and 0.1f widened to double is about 0.10000000149; printed that way it
  // would no longer match the 0.1 in the file.
  EXPECT_EQ(fields["speed"].dump(), "0.1") << "floats print by their shortest form";
  EXPECT_TRUE(fields["collider"].is_null());
}

}  // namespace
}  // namespace rp
