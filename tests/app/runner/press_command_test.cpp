/*
 * Plays a small two-scene game headless with press commands and judges the result by the event log
 * and the object dump. MenuRun writes the content into a temporary folder, Go writes the script
 * and runs it, and Events and Object read what the run left there. Go therefore has to come before
 * either of them.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/cli/run_options.h"
#include "app/runner/headless_runner.h"
#include "platform/scene_io/describe.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::TempFolder;

// A main menu whose play button slides a banner in and whose next button loads the next scene.
// A hidden pause panel comes first in object order and has a "Play" button of its own that
// would load the next scene.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Game", "components": [{"type": "LevelComplete"}]},
  {"name": "UI", "children": [
    {"name": "PausePanel", "active": false, "children": [
      {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
        {"object": "Game", "type": "LevelComplete", "operation": "LoadNextLevel"}]}}]},
      {"name": "Resume", "components": [{"type": "Button"}]}]},
    {"name": "MainMenu", "children": [
      {"name": "Play", "position": [360, 1000, 0], "components": [{"type": "Button", "fields": {"size": [300, 120],
        "onClick": [{"object": "UI/Banner", "type": "Tween", "operation": "Play"}]}}]},
      {"name": "Next", "components": [{"type": "Button", "fields": {"onClick": [
        {"object": "Game", "type": "LevelComplete", "operation": "LoadNextLevel"}]}}]},
      {"name": "Locked", "components": [{"type": "Button", "fields": {"interactable": false, "onClick": [
        {"object": "Game", "type": "LevelComplete", "operation": "LoadNextLevel"}]}}]},
      {"name": "Logo", "components": [{"type": "Image"}]}]},
    {"name": "Banner", "position": [360, -100, 0], "components": [{"type": "Tween", "fields": {
      "id": "SlideIn", "to": [360, 200, 0], "duration": 0.5, "easing": "outBack"}}]}]}
]})";

struct MenuRun {
  MenuRun() {
    // The order sets the build indices: the menu is 0 and the next scene is 1, the number the
    // tests look for in scene events.
    folder.Write("content/build.json", R"({"scenes": [{"name": "Menu", "file": "scenes/menu.json"},
                                                      {"name": "Next", "file": "scenes/next.json"}]})");
    folder.Write("content/scenes/menu.json", kMenu);
    folder.Write("content/scenes/next.json", R"({"objects": []})");
  }
  // Keeps the run's error text as well as returning its exit code, so a failed assertion on the
  // code can print the reason.
  int Go(const std::string& script, long frames) {
    RunOptions options;
    options.headless = true;
    options.frames = frames;
    options.content = folder.path() / "content";
    options.userdir = folder.path() / "user";
    options.events = folder.path() / "events.jsonl";
    options.dump = folder.path() / "dump.json";
    options.input = folder.Write("script.txt", script);
    std::ostringstream out, err;
    const int code = RunHeadless(options, out, err);
    errors = err.str();
    return code;
  }
  std::string Events() const { return folder.Read("events.jsonl"); }
  // Looks an object up by its full path, since plain names repeat: two objects in the menu are
  // called Play. A path that is not in the dump gives a null value.
  Json Object(const std::string& path) const {
    const Json dump = Json::parse(folder.Read("dump.json"));
    for (const auto& o : dump["objects"]) {
      if (o["path"] == path) return o;
    }
    return nullptr;
  }

  TempFolder folder;
  std::string errors;
};

TEST(PressCommand, PressesTheActiveButtonOfThatNameAndReportsNamesWithoutOne) {
  MenuRun run;
  // A press that finds no button does not stop the run: the later lines are still played and the
  // exit code stays 0.
  ASSERT_EQ(
      run.Go("2 press Play\n3 press Play\n4 press Resume\n5 press Locked\n6 press Logo\n7 press Nobody Here\n", 40), 0)
      << run.errors;
  const std::string events = run.Events();
  EXPECT_NE(events.find(R"({"frame":2,"kind":"tween","id":"SlideIn"})"), std::string::npos) << events;
  EXPECT_NE(events.find(R"({"frame":3,"kind":"tween","id":"SlideIn"})"), std::string::npos) << "each request is told";
  // The hidden Play button is not switched off itself, only its parent panel is, so this also
  // shows that a parent's state counts.
  EXPECT_EQ(events.find(R"("kind":"scene","index":1)"), std::string::npos) << "the hidden panel's Play was left alone";
  const char* missing[] = {R"(script.txt:3: no active, interactable button on an active object named \"Resume\")",
                           R"(script.txt:4: no active, interactable button on an active object named \"Locked\")",
                           R"(script.txt:5: no active, interactable button on an active object named \"Logo\")",
                           R"(script.txt:6: no active, interactable button on an active object named \"Nobody Here\")"};
  for (const char* text : missing) EXPECT_NE(events.find(text), std::string::npos) << text << "\n" << events;
  // The outBack easing overshoots its target on the way, so the exact end position shows that the
  // slide has finished.
  EXPECT_EQ(run.Object("UI/Banner")["position"], Json::parse("[360, 200, 0]")) << "the tween ran once to its end";
}

TEST(PressCommand, ABoundOperationRunsWhenPressed) {
  MenuRun run;
  ASSERT_EQ(run.Go("1 press Next\n", 5), 0) << run.errors;
  // The scene event carries frame 1, the frame of the press itself, and index 1, the scene after
  // the menu.
  EXPECT_NE(run.Events().find(R"({"frame":1,"kind":"scene","index":1,"name":"Next"})"), std::string::npos)
      << run.Events();
}

}  // namespace
}  // namespace rp
