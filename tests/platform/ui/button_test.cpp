/*
 * Loads small JSON scenes and checks how a Button's onClick bindings are resolved, run, reported
 * and dumped. The fixture writes the scene text into a temporary folder, points the engine at it
 * and hands back the last logged message when loading fails. A test then presses a button found by
 * its path. What ran is read from one call list shared by the Recorders, what failed from the
 * captured engine log; the list is compared whole, so it has to be emptied before each new
 * comparison.
 */
#include "platform/ui/button.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "platform/scene_io/state_dump.h"
#include "tests/support/code_scenes.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// Notes every operation called on it, with its object's name.
class Recorder : public Component {
 public:
  // Static because the scene loader creates the components, so a test holds no pointer to them.
  // Entries stand in call order across all objects, and the fixture's constructor empties the list
  // so that one test's calls do not show up in the next.
  static std::vector<std::string> calls;
  void First() { calls.push_back(object().name() + ".First"); }
  void Second() { calls.push_back(object().name() + ".Second"); }
  // Throws before noting anything, so a call to it leaves its trace in the log and not in the call
  // list.
  void Broken() { throw MissingReference("missing reference to a component"); }
  static void Describe(Describer<Recorder>& d) {
    // The texts given here are what a binding's "operation" has to match; "Fly" in the bad cases
    // below is not among them and is refused.
    d.Operation("First", &Recorder::First)
        .Operation("Second", &Recorder::Second)
        .Operation("Broken", &Recorder::Broken);
  }
};
std::vector<std::string> Recorder::calls;

class ButtonBindings : public ::testing::Test {
 protected:
  ButtonBindings() {
    registry.Register<Recorder>();
    registry.Register<Button>();
    registry.Register<Image>();
    // The build lists a single scene, which is why Load asks for index 0. The scene file itself
    // does not exist until Load writes it.
    content.Write("build.json", R"({"scenes": [{"name": "Menu", "file": "scenes/menu.json"}]})");
    Recorder::calls.clear();
  }

  // Loads scenes/menu.json with the given text; returns the error text, empty on success.
  std::string Load(const std::string& sceneText) {
    // May be called several times in one test: the file is overwritten and a new source made each
    // time, so nothing an earlier source held can stand in for the new text.
    content.Write("scenes/menu.json", sceneText);
    engine.SetSceneSource(std::make_unique<SceneFiles>(content.path(), registry));
    // Emptied just before loading, so the last line can only come from this load. The fallback
    // text below keeps a silent failure from being taken for success, which is the empty string.
    log.lines.clear();
    if (engine.LoadNow(0)) return {};
    return log.lines.empty() ? "failed without a message" : log.lines.back().second;
  }
  // Follows both pointers unchecked, so the path must name a loaded object that has a Button.
  Button& ButtonAt(std::string_view path) { return *engine.FindByPath(path)->Find<Button>(); }

  // The folder and the registry come before the engine, so they outlive it and the scene source it
  // holds. The log capture comes last because it needs the engine's log to exist.
  TempFolder content;
  ComponentRegistry registry;
  Engine engine;
  LogCapture log{engine.log()};
};

TEST_F(ButtonBindings, ResolveWhenLoadedAndRunInOrderOnPress) {
  // The empty object path means the template's top object. The scene places the template under the
  // name "Quit", so pressing its Ok button notes "Quit.Second" and not "Dialog.Second".
  content.Write("templates/dialog.json", R"({"name": "Dialog", "components": [{"type": "Recorder"}],
    "children": [{"name": "Ok", "components": [{"type": "Button", "fields": {"onClick": [
      {"object": "", "type": "Recorder", "operation": "Second"}]}}]}]})");
  // Play is listed before GameRoot, so its targets do not exist yet when it is read. Its third
  // binding throws: four bindings leave three notes, and the last note shows that the run went on
  // after the failure.
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "UI", "children": [{"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
      {"object": "GameRoot", "type": "Recorder", "operation": "First"},
      {"object": "GameRoot/Screens", "type": "Recorder", "operation": "Second"},
      {"object": "GameRoot", "type": "Recorder", "operation": "Broken"},
      {"object": "GameRoot", "type": "Recorder", "operation": "Second"}]}}]}]},
    {"name": "GameRoot", "components": [{"type": "Image"}, {"type": "Recorder"}],
     "children": [{"name": "Screens", "components": [{"type": "Recorder"}]}]},
    {"template": "templates/dialog.json", "name": "Quit"}
  ]})"),
            "");
  ButtonAt("UI/Play").Press();
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"GameRoot.First", "Screens.Second", "GameRoot.Second"}))
      << "bindings may point forward, and a failing one does not stop the rest";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GameRoot: Recorder (operation): missing reference"))
      << "logged as the target's";

  Recorder::calls.clear();
  ButtonAt("Quit/Ok").Press();
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"Quit.Second"})) << "a template's paths start at its own top";
}

TEST_F(ButtonBindings, ARemovedTargetIsLoggedAgainstTheButtonAndTheRestStillRun) {
  ASSERT_EQ(Load(R"({"objects": [
    {"name": "Gone", "components": [{"type": "Recorder"}]},
    {"name": "Stays", "components": [{"type": "Recorder"}]},
    {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
      {"object": "Gone", "type": "Recorder", "operation": "First"},
      {"object": "Stays", "type": "Recorder", "operation": "First"}]}}]}
  ]})"),
            "");
  // A whole frame passes between the removal and the press, so the binding meets a target that
  // went away in an earlier frame.
  engine.Remove(*engine.FindByPath("Gone"));
  engine.RunFrame(1.0f / 60.0f);
  ButtonAt("Play").Press();
  EXPECT_EQ(Recorder::calls, (std::vector<std::string>{"Stays.First"}));
  // With the target gone the error is logged under the button's own object and component, unlike
  // an operation that throws, which is logged under its target.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Play: Button (operation): missing reference"));
}

TEST_F(ButtonBindings, BadBindingsNameTheFileAndJsonPath) {
  content.Write("templates/panel.json", R"({"name": "Panel", "components": [{"type": "Button", "fields": {"onClick": [
      {"object": "", "type": "Recorder", "operation": "First"}]}}]})");
  // Left open inside the onClick array; the loop adds a case's bindings and the closing brackets.
  // Play is the third object and Button its first component, so the expected paths begin with
  // /objects/2/components/0.
  const std::string button = R"({"objects": [{"name": "Target", "components": [{"type": "Recorder"}]},
    {"name": "Plain"}, {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [)";
  struct Case {
    std::string bindings;
    std::string expected;
  };
  // The first case puts a good binding before the bad one, so the error must carry index 1. A
  // wrong value is reported at its key, while a missing key, or a binding that is not an object,
  // is reported at the binding itself.
  const Case cases[] = {
      {R"({"object": "Target", "type": "Recorder", "operation": "First"}, {"object": "Target", "type": "Nope", "operation": "First"})",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/1/type: unknown component type \"Nope\""},
      {R"({"object": "Target", "type": "Recorder", "operation": "Fly"})",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/0/operation: Recorder has no operation \"Fly\""},
      {R"({"object": "Nowhere", "type": "Recorder", "operation": "First"})",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/0/object: no object at \"Nowhere\""},
      {R"({"object": "Plain", "type": "Recorder", "operation": "First"})",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/0/object: object \"Plain\" has no Recorder"},
      {R"({"object": "Target", "type": "Recorder"})",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/0: a binding needs \"operation\""},
      {R"({"object": "Target", "type": 3, "operation": "First"})",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/0/type: expected text, got a number"},
      {R"({"object": "Target", "type": "Recorder", "operation": "First", "when": "up"})",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/0/when: unknown key \"when\" of a binding"},
      {R"("Target.Recorder.First")",
       "scenes/menu.json at /objects/2/components/0/fields/onClick/0: expected a binding"},
  };
  for (const Case& c : cases) {
    const std::string error = Load(button + c.bindings + "]}}]}]}");
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.bindings << "\n got: " << error;
    EXPECT_TRUE(engine.objects().empty()) << "the bad scene is thrown away: " << c.bindings;
  }
  // The fault lies inside the template, so the error names the template's file and counts the path
  // from that file's root. Its top object has only a Button, so the empty path finds an object
  // without a Recorder.
  const std::string error = Load(R"({"objects": [{"template": "templates/panel.json"}]})");
  EXPECT_NE(error.find("templates/panel.json at /components/0/fields/onClick/0/object: object \"\" has no Recorder"),
            std::string::npos)
      << error;
}

TEST_F(ButtonBindings, DumpShowsWhereEachBindingPoints) {
  ASSERT_EQ(Load(R"({"objects": [{"name": "Root", "components": [{"type": "Recorder"}], "children": [
    {"name": "Play", "components": [{"type": "Button", "fields": {"size": [200, 80], "onClick": [
      {"object": "Root", "type": "Recorder", "operation": "First"}]}}]}]}]})"),
            "");
  const Json dump = DumpState(engine, registry);
  // The dump lists objects flat, parents first: Root is entry 0 and its child Play entry 1,
  // although the scene text nests them.
  const Json& fields = dump["objects"][1]["components"][0]["fields"];
  EXPECT_EQ(fields["onClick"], Json::parse(R"([{"object": "Root", "type": "Recorder", "operation": "First"}])"));
  EXPECT_EQ(fields["size"], Json::parse("[200, 80]"));
  // The scene text never sets this field, so the dump also shows values left at their default.
  EXPECT_EQ(fields["interactable"], true);
}

}  // namespace
}  // namespace rp
