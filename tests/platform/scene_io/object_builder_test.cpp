/*
 * Builds each definition twice, once straight from its JSON and once from a plan made of it, and
 * compares the outcomes as strings. A build runs in its own engine, resolves references once the
 * objects exist, and yields either a dump of the whole world or the error's message. Comparing
 * strings lets one check cover objects, field values and the wording of errors alike. The content
 * folder and the registry are shared by both builds of a test.
 */
#include "platform/scene_io/object_builder.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/path/track_path.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/template_library.h"
#include "platform/ui/button.h"
#include "platform/ui/widgets.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::TempFolder;

// Rides a track and watches another object: a reference of each kind.
class Follower : public Component {
 public:
  // Written in JSON as the path of an object, such as "Path", and not as the track itself.
  Ref<TrackPath> trackPath;
  ObjectRef watched;
  float speed = 0.0f;

  // Buttons in the cases below name this operation as a string in "onClick"; "Go", which is not
  // described, makes a faulty case.
  void Stop() { speed = 0.0f; }

  static void Describe(Describer<Follower>& d) {
    d.Field("trackPath", &Follower::trackPath)
        .Field("watched", &Follower::watched)
        .Field("speed", &Follower::speed)
        .Operation("Stop", &Follower::Stop);
  }
};

class ObjectBuilderTest : public ::testing::Test {
 protected:
  ObjectBuilderTest() {
    registry.Register<TrackPath>();
    registry.Register<SphereCollider>();
    registry.Register<Slider>();
    registry.Register<TextLabel>();
    registry.Register<Follower>();
    registry.Register<Button>();
    registry.Register<MeshRenderer>();
    content.Write("materials/red.json", R"({"color": [1, 0, 0]})");
    // Paths inside a template start below its root: "Path/Mark" is the grandchild of Rider. In a
    // plain scene definition they start with the top object's own name, as in "A/B".
    content.Write("templates/rider.json", R"({"name": "Rider", "tag": "Player",
        "components": [{"type": "Follower", "fields": {"trackPath": "Path", "watched": "Path/Mark", "speed": 2}}],
        "children": [{"name": "Path", "position": [0, 0, 4],
                      "components": [{"type": "TrackPath", "fields": {"points": [[0,0,0],[0,0,9]]}},
                                     {"type": "TextLabel", "fields": {"text": "a"}}],
                      "children": [{"name": "Mark", "active": false}]}]})");
    // A template made of templates: two riders with their own names and placements, and an
    // override that changes the label of Right alone from "a" to "r".
    content.Write("templates/pair.json", R"({"name": "Pair", "children": [
        {"template": "templates/rider.json", "name": "Left", "position": [-1, 0, 0]},
        {"template": "templates/rider.json", "name": "Right", "rotation": [0, 90, 0],
         "overrides": [{"object": "Path", "components": [{"type": "TextLabel", "fields": {"text": "r"}}]}]}]})");
  }

  // Every object after the build, with its placement in the world and its components' fields.
  Json Describe(const Engine& engine) const {
    // Objects are listed in the order the world holds them, so two builds that make the same
    // objects in a different order do not match.
    Json out = Json::array();
    for (const auto& object : engine.world().objects()) {
      Json components = Json::array();
      for (const auto& c : object->components()) {
        // The result is dereferenced unchecked, so each component type that a definition uses must
        // be registered in the constructor.
        const TypeInfo& info = *registry.Find(*c);
        components.push_back(
            {{"type", info.name}, {"enabled", c->enabled()}, {"fields", DumpDescribedFields(info, c.get())}});
      }
      const Transform& t = object->transform();
      out.push_back({{"path", object->Path()},
                     {"tag", object->tag()},
                     {"active", object->activeInHierarchy()},
                     {"position", FieldCodec<glm::vec3>::Dump(t.position())},
                     {"rotation", FieldCodec<glm::quat>::Dump(t.rotation())},
                     {"scale", FieldCodec<glm::vec3>::Dump(t.lossyScale())},
                     {"components", components}});
    }
    return out;
  }

  // The objects after building `text` as the first object of a scene and waking them, or the error.
  std::string Build(const std::string& text, bool planned) {
    // A new engine and library for each call keep the second build of a definition from reusing
    // objects or templates that the first one loaded.
    Engine engine;
    TemplateLibrary templates(content.path(), registry);
    const Json definition = Json::parse(text);
    // The plan is made in both modes and outside the try, so a faulty definition has to get
    // through PlanObject without throwing; its fault is reported by the build, where the document
    // build reports it.
    const std::shared_ptr<const ObjectPlan> plan = PlanObject(definition, registry);
    {
      // The hold ends with this block, after the references are resolved and before Describe runs,
      // so the dump shows the objects as they are once their hooks are free to run.
      auto hold = engine.world().HoldHooks();
      try {
        LoadContext context(engine.world(), &templates, "scenes/main.json");
        // These two steps put the definition at "/objects/0" of the scene file, so the paths in
        // errors have the same start in both modes.
        LoadContext::Step objects(context, "objects");
        LoadContext::Step first(context, size_t{0});
        if (planned) {
          BuildPlanned(*plan, nullptr, context, templates);
        } else {
          BuildObject(definition, nullptr, context, templates);
        }
        // A field may name an object that is built after it, so references are looked up only now.
        // The call stays inside the try so that a fault found this late also becomes an error
        // string.
        context.ResolveAll();
      } catch (const SceneError& e) {
        hold.Discard();
        // A dump is a JSON list and starts with "[", so this prefix cannot be mistaken for a
        // successful build.
        return std::string("error: ") + e.what();
      }
    }
    return Describe(engine).dump();
  }

  TempFolder content;
  ComponentRegistry registry;
};

// The plan is only a faster walk of the same document: every definition, sound or faulty, builds
// the same objects or fails with the same message, file and JSON path.
TEST_F(ObjectBuilderTest, APlannedBuildMatchesTheDocumentBuildInObjectsAndErrors) {
  struct Case {
    const char* definition;
    // States the expected outcome on its own, because two builds that both fail with the same
    // message would otherwise pass as a match.
    bool faulty;
  };
  // Sound definitions come first, then faulty ones. In the fifth, three overrides set the same
  // colour in turn: the second gives alpha 0.4 and the third, [1, 0, 0], has no alpha, so the
  // label must end with red at alpha 0.4. That catches a plan that merges overrides or reads a
  // colour ahead and fills in an alpha of its own. For a material, null is accepted while an empty
  // string is a fault. Naming "Stop" on an object without a Follower is a fault as well, even
  // though the operation exists.
  const Case cases[] = {
      {R"({"name": "A", "tag": "T", "active": false, "position": [1, 2, 3], "rotation": [10, 20, 30],
           "scale": [2, 2, 2], "components": [{"type": "SphereCollider", "enabled": false,
           "fields": {"radius": 0.5}}, {"type": "Follower", "fields": {"watched": "A/B", "speed": 1.5}}],
           "children": [{"name": "B", "components": [{"type": "Slider", "fields": {"value": 0.25}}]}]})",
       false},
      {R"({"template": "templates/rider.json", "name": "Copy", "position": [5, 0, 0], "active": false,
           "overrides": [{"object": "Path/Mark", "active": true, "tag": "M"},
                         {"object": "", "components": [{"type": "Follower", "enabled": false,
                          "fields": {"speed": 9}}]}]})",
       false},
      {R"({"name": "Holder", "children": [{"template": "templates/pair.json", "scale": [1, 3, 1]},
           {"name": "Plain"}, {"template": "templates/rider.json"}]})",
       false},
      {R"({"name": "Label", "components": [{"type": "TextLabel", "fields": {"text": "hi", "richText": true,
           "fontSize": 30, "color": [0.1, 0.2, 0.3], "size": [40, 20]}}, {"type": "TrackPath",
           "fields": {"points": [[0, 0, 0], [1, 2, 3]]}}]})",
       false},
      {R"({"template": "templates/rider.json", "overrides": [{"object": "Path", "components": [{"type":
           "TextLabel", "fields": {"color": [0.5, 0.5, 0.5]}}]}, {"object": "Path", "components": [{"type":
           "TextLabel", "fields": {"color": [0.2, 0.2, 0.2, 0.4]}}]}, {"object": "Path", "components":
           [{"type": "TextLabel", "fields": {"color": [1, 0, 0]}}]}]})",
       false},
      {R"({"name": "Panel", "components": [{"type": "Follower"}, {"type": "Button", "fields": {"onClick": [
           {"object": "Panel/Close", "type": "Follower", "operation": "Stop"},
           {"object": "Panel", "type": "Follower", "operation": "Stop"}]}}],
           "children": [{"name": "Close", "components": [{"type": "Follower"},
             {"type": "MeshRenderer", "fields": {"mesh": "box", "sharedMaterial": "materials/red.json"}},
             {"type": "MeshRenderer", "fields": {"sharedMaterial": null}}]}]})",
       false},
      {R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": [{"object": "A",
           "type": "Follower", "operation": "Go"}]}}]})",
       true},
      {R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": [{"object": "A",
           "type": "Follower", "operation": "Stop"}]}}]})",
       true},
      {R"({"name": "A", "components": [{"type": "Button", "fields": {"onClick": {"object": "A"}}}]})", true},
      {R"({"name": "A", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": ""}}]})", true},
      {R"({"name": "A", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": 3}}]})", true},
      {R"({"name": "A", "components": [{"type": "MeshRenderer", "fields": {"sharedMaterial": "materials/none.json"}}]})",
       true},
      {R"({"name": "A", "components": [{"type": "TextLabel", "fields": {"color": [1, 0]}}]})", true},
      {R"({"name": "A", "components": [{"type": "TextLabel", "fields": {"text": "a", "size": [1, "x"]}}]})", true},
      {R"({"name": "A", "components": [{"type": "TrackPath", "fields": {"points": [[0, 0, 0], [0, 1]]}}]})", true},
      {R"({"name": "A", "position": [1, 2]})", true},
      {R"({"name": "A", "tag": 3})", true},
      {R"({"name": "A", "components": [{"type": "Slider", "enabled": "yes"}]})", true},
      {R"({"name": "A", "components": [{"type": "Slider", "fields": {"value": "x"}}]})", true},
      {R"({"name": "A", "children": [{"name": "B"}, {"name": "C", "colour": 1}]})", true},
      {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Follower",
           "fields": {"trackPath": "Nowhere"}}]}]})",
       true},
      {R"({"template": "templates/rider.json", "rotation": "up"})", true},
      {R"({"template": "templates/rider.json", "name": 7})", true},
      {R"({"template": null})", true},
      {R"({"template": "templates/missing.json"})", true},
      {R"({"template": "templates/rider.json", "overrides": [{"object": 1}]})", true},
      {R"({"template": "templates/rider.json", "overrides": [{"object": "Nope"}]})", true},
      {R"({"template": "templates/rider.json", "overrides": [{"object": "Path",
           "components": [{"type": "Slider", "fields": {"value": 1}}]}]})",
       true},
      {R"({"template": "templates/rider.json", "overrides": [{"object": "Path",
           "components": [{"type": "TextLabel", "fields": {"txt": "b"}}]}]})",
       true},
  };
  for (const Case& c : cases) {
    const std::string fromDocument = Build(c.definition, false);
    // With a start position of 0, rfind can match only at the beginning, so this tests for the
    // prefix.
    EXPECT_EQ(fromDocument.rfind("error: ", 0) == 0, c.faulty) << c.definition << "\n got: " << fromDocument;
    EXPECT_EQ(Build(c.definition, true), fromDocument) << c.definition;
  }
}

}  // namespace
}  // namespace rp
