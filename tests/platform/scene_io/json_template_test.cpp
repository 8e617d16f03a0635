/*
 * Checks that a copy of a loaded template holds the template's values even when it is built in the
 * storage of a removed copy. The fixture writes a template to a temporary folder and loads it
 * once; the tests then copy it, change and remove the copy, run a frame so that it becomes a
 * spare, and copy again. A second test loads faulty templates after good copies and checks the
 * file and path that the error names.
 */
#include "platform/scene_io/json_template.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/render/particle_system.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/template_library.h"
#include "platform/ui/widgets.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::TempFolder;

constexpr float kFrame = 1.0f / 60.0f;

// A burst with a caption below it, read from a template file as the game's effects are.
struct Burst : ::testing::Test {
  // The file name and the caption text are too long for the inline buffer of the common
  // std::string implementations, so the template carries allocated strings as well as plain
  // numbers.
  Burst() {
    registry.Register<ParticleSystem>();
    registry.Register<TextLabel>();
    registry.Register<Image>();
    content.Write("templates/effects/a_burst_with_a_long_file_name.json", R"({
      "name": "Burst",
      "components": [{"type": "ParticleSystem", "fields": {"duration": 0.6, "burstCount": 12}}],
      "children": [{
        "name": "Caption", "tag": "Caption", "position": [0, 1, 0],
        "components": [
          {"type": "Image", "fields": {"size": [96, 60], "raycastTarget": false}},
          {"type": "TextLabel", "enabled": false, "fields": {"text": "a caption longer than a short string", "fontSize": 40}}
        ]
      }]
    })");
    LoadContext context(engine.world(), &library, "scenes/level.json");
    burst = library.Load("templates/effects/a_burst_with_a_long_file_name.json", context);
  }

  // Every object of a copy with its components as a dump shows them.
  Json Dump(const SceneObject& object) const {
    // The "components" and "children" keys appear only when an object has some, since push_back
    // creates them.
    Json out = {{"name", object.name()}, {"tag", object.tag()}, {"active", object.activeInHierarchy()}};
    out["position"] = FieldCodec<glm::vec3>::Dump(object.transform().position());
    for (const auto& c : object.components()) {
      out["components"].push_back({{"enabled", c->enabled()},
                                   {"live", c->IsActiveAndEnabled()},
                                   {"fields", DumpDescribedFields(*registry.Find(*c), c.get())}});
    }
    for (const Transform* child : object.transform().children()) out["children"].push_back(Dump(child->object()));
    return out;
  }

  // Each copy gets the same placement, so dumps of different copies can be compared whole.
  // glm::quat takes w first, which makes this the identity rotation.
  SceneObject& Copy() { return engine.Instantiate(*burst, {2, 0, 0}, glm::quat(1, 0, 0, 0)); }

  // The order of these members matters: the library is built from the folder's path and the
  // registry, so both come before it, and the template reference, declared last, is released
  // before the engine.
  TempFolder content;
  ComponentRegistry registry;
  TemplateLibrary library{content.path(), registry};
  Engine engine;
  TemplateRef burst;
};

TEST_F(Burst, ACopyMadeAfterOneWasRemovedHasTheTemplatesValuesAgain) {
  SceneObject& first = Copy();
  const Json asMade = Dump(first);
  // Index 1 is the TextLabel, after the Image. Only the address is compared later, once this copy
  // has been removed.
  const Component* firstCaption = first.transform().children()[0]->object().components()[1].get();
  // Play changes what it can: fields, the tag, what is switched on.
  first.Find<ParticleSystem>()->burstCount = 99;
  auto* label = first.FindInChildren<TextLabel>(true);
  label->text = "changed";
  label->SetEnabled(true);
  first.transform().children()[0]->object().SetTag("Other");
  engine.RunFrame(kFrame);
  engine.Remove(first);
  engine.RunFrame(kFrame);
  ASSERT_EQ(engine.world().SpareCopies(*burst), 1);

  SceneObject& second = Copy();
  EXPECT_EQ(second.transform().children()[0]->object().components()[1].get(), firstCaption)
      << "built in the removed copy's storage";
  EXPECT_EQ(Dump(second), asMade);
  EXPECT_EQ(engine.world().SpareCopies(*burst), 0);
  engine.Remove(second);
  engine.RunFrame(kFrame);
  EXPECT_EQ(Dump(Copy()), asMade) << "and again";
}

// The reading of a template keeps its buffers from one copy to the next; faults still name the
// file and place they are in, inside a template of a template too.
TEST_F(Burst, AFaultReadAfterGoodCopiesNamesItsFileAndPlace) {
  engine.Remove(Copy());
  engine.RunFrame(kFrame);
  content.Write("templates/bad.json",
                R"({"name": "Bad", "components": [{"type": "TextLabel", "fields": {"fontSize": "big"}}]})");
  content.Write("templates/outer.json", R"({"name": "Outer", "children": [{"template": "templates/bad.json"}]})");
  for (const char* file : {"templates/bad.json", "templates/outer.json"}) {
    LoadContext context(engine.world(), &library, "scenes/level.json");
    try {
      library.Load(file, context);
      ADD_FAILURE() << file << " loaded";
    } catch (const SceneError& e) {
      // Both loads blame the inner file. For outer.json the path starts again at the root of
      // bad.json, so it has no "/children/0" in front.
      EXPECT_EQ(e.file(), "templates/bad.json") << file;
      EXPECT_EQ(e.jsonPath(), "/components/0/fields/fontSize") << file;
    }
  }
  EXPECT_EQ(Dump(Copy())["children"][0]["name"], "Caption");
}

}  // namespace
}  // namespace rp
