/*
 * Damages copies of the shipped content in one way each and looks for the expected problem, with
 * its file and JSON place, in what CheckContent reports. Each case edits a fresh ContentCopy
 * through Change. The expected places in level 1 are worked out by PlaceIn and OverridePlace, so
 * both the edit and the message find an object by name or template instead of by a fixed index.
 * RunContentCheck must agree, with 0 for the shipped folder and 1 for a damaged one.
 */
#include "app/check/content_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/scene_io/describe.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

const std::filesystem::path kShipped = std::filesystem::path(ROLLPATH_SOURCE_DIR) / "content";

// A copy of the shipped content whose build list holds level 1 alone, with one file changed.
class ContentCopy {
 public:
  ContentCopy() {
    std::filesystem::copy(kShipped, folder_.path(), std::filesystem::copy_options::recursive);
    folder_.Write("build.json", R"({"scenes": [{"name": "Level 1", "file": "scenes/level_1.json"}]})");
  }
  // Reads the whole file, lets the caller edit it and writes it back. The JSON is not const there,
  // so indexing a missing key adds it as null: a mistyped key in a case changes the file without
  // any error.
  void Change(const std::string& file, const std::function<void(Json&)>& change) const {
    Json json = Json::parse(folder_.Read(file));
    change(json);
    folder_.Write(file, json.dump(1));
  }
  std::vector<std::string> Problems() const {
    std::vector<std::string> texts;
    for (const ContentProblem& problem : CheckContent(folder_.path())) texts.push_back(problem.Text());
    return texts;
  }
  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  testing::TempFolder folder_;
};

Json& Objects(Json& scene) { return scene["objects"]; }

// The index of level 1's top object that is named so, or that copies that template.
size_t Find(const Json& scene, std::string_view nameOrTemplate) {
  const Json& objects = scene["objects"];
  for (size_t i = 0; i < objects.size(); ++i) {
    // An object may lack either key, so a missing one reads as an empty string. The first match
    // wins.
    if (objects[i].value("name", "") == nameOrTemplate || objects[i].value("template", "") == nameOrTemplate) return i;
  }
  // Throwing makes a renamed object fail the test at once, before anything else is edited by
  // mistake.
  throw std::runtime_error("level 1 has no " + std::string(nameOrTemplate));
}
Json& At(Json& scene, std::string_view nameOrTemplate) { return Objects(scene)[Find(scene, nameOrTemplate)]; }

const char* const kBall = "templates/ball.json";
const char* const kKeyAndBars = "templates/key_and_progress.json";
const char* const kCameras = "templates/cameras/level_cameras.json";
const char* const kLevelEnd = "templates/level_end/level_end.json";

// The override of a template copy that changes the object at `below`.
Json& Override(Json& copy, std::string_view below) {
  // A copy without overrides gains a null entry here, which loops zero times and ends in the throw
  // below.
  for (Json& change : copy["overrides"]) {
    if (change["object"] == below) return change;
  }
  throw std::runtime_error("no override of " + std::string(below));
}

// Where level 1 writes something down, for the expected messages.
std::string PlaceIn(std::string_view nameOrTemplate, const std::string& rest) {
  // Looks in the shipped scene, not the damaged copy, so a case that uses this must not shift the
  // objects before the one it names.
  const Json scene = Json::parse(std::ifstream(kShipped / "scenes/level_1.json"));
  return "scenes/level_1.json at /objects/" + std::to_string(Find(scene, nameOrTemplate)) + rest;
}

std::string OverridePlace(std::string_view copy, std::string_view below, const std::string& rest) {
  const Json scene = Json::parse(std::ifstream(kShipped / "scenes/level_1.json"));
  const Json& changes = scene["objects"][Find(scene, copy)]["overrides"];
  for (size_t i = 0; i < changes.size(); ++i) {
    // An override at position 1 of the object at index 4 gives "scenes/level_1.json at
    // /objects/4/overrides/1" followed by rest.
    if (changes[i]["object"] == below) return PlaceIn(copy, "/overrides/" + std::to_string(i) + rest);
  }
  // This text becomes the case's expected string, so the failure message shows which override was
  // not found.
  return "no override of " + std::string(below);
}

TEST(ContentCheck, TheShippedContentIsClean) {
  std::ostringstream out;
  EXPECT_EQ(RunContentCheck(kShipped, out), 0) << out.str();
  EXPECT_NE(out.str().find("0 problems"), std::string::npos);
}

TEST(ContentCheck, EachBrokenFolderIsReportedWithItsFileAndPlace) {
  struct Case {
    const char* what;
    std::function<void(const ContentCopy&)> change;
    // Searched for as a part of a problem's text, which is why some of these stop in the middle of
    // a sentence.
    std::string expected;
  };
  const auto level = [](std::function<void(Json&)> change) {
    // Captures the edit by value, because the returned function is called long after the parameter
    // is gone.
    return [change](const ContentCopy& content) { content.Change("scenes/level_1.json", change); };
  };
  const Json shipped = Json::parse(std::ifstream(kShipped / "scenes/level_1.json"));
  // Taken from the shipped level so that the expected count follows it: with 5 materials there,
  // the case erases one and expects "has 4 entries but".
  const size_t skins = shipped["objects"][Find(shipped, "Checkpoint 2")]["components"][1]["fields"]["materials"].size();
  const Case cases[] = {
      {"a reference to no object",
       level([](Json& s) { Override(At(s, kBall), "")["components"][0]["fields"]["trackPath"] = "Nowhere"; }),
       OverridePlace(kBall, "", "/components/0/fields/trackPath")},
      {"a skin table shorter than the others",
       level([](Json& s) { At(s, "Checkpoint 2")["components"][1]["fields"]["materials"].erase(0); }),
       PlaceIn("Checkpoint 2", "/components/1/fields/materials: CheckpointColorChange.materials has " +
                                   std::to_string(skins - 1) + " entries but ")},
      {"a sound the game plays missing from the table",
       [](const ContentCopy& content) {
         // Erases the first sound, which the expected message names as Victory, so reordering that
         // table means changing this case.
         content.Change("templates/game_root.json",
                        [](Json& t) { t["children"][1]["components"][0]["fields"]["sounds"].erase(0); });
       },
       "templates/game_root.json at /children/1/components/0/fields/sounds: the sound \"Victory\" that the game "
       "plays is not in AudioManager.sounds"},
      {"no level end", level([](Json& s) { Objects(s).erase(Find(s, kLevelEnd)); }),
       "scenes/level_1.json at /objects: no end trigger (EndTrigger or EndTriggerS2)"},
      {"no pre-end trigger",
       [](const ContentCopy& content) {
         // The level's override of PreEnd is stripped along with the template's component, so no
         // change is left behind for something that was removed.
         content.Change("templates/level_end/pre_end.json", [](Json& t) { t["components"].erase(1); });
         content.Change("scenes/level_1.json",
                        [](Json& s) { Override(At(s, kLevelEnd), "PreEnd").erase("components"); });
       },
       "scenes/level_1.json at /objects: no pre-end trigger (PreEndTrigger)"},
      {"no chest",
       [](const ContentCopy& content) {
         // The level is untouched here, and the problem is expected in the template file that
         // holds the empty reference.
         content.Change("templates/level_end/level_end.json",
                        [](Json& t) { t["children"][1]["components"][1]["fields"]["levelTreasureChest"] = nullptr; });
       },
       "templates/level_end/level_end.json at /children/1/components/1/fields/levelTreasureChest: "
       "EndTrigger.levelTreasureChest is empty: no chest"},
      {"no camera", level([](Json& s) {
         Objects(s).erase(Find(s, kCameras));
         // Looked up only after the first erase, so the index already fits the shortened list.
         Objects(s).erase(Find(s, "Main Camera"));
       }),
       "scenes/level_1.json at /objects: no camera: a Camera on an object tagged \"MainCamera\""},
      {"no ball", level([](Json& s) { At(s, kBall)["tag"] = "Untagged"; }),
       "scenes/level_1.json at /objects: no ball: an object tagged \"Player\" with a BallController"},
      {"a key riding a track that stops short of the end", level([](Json& s) {
         // Appended at the end, so the index of the key's object, which the expected place depends
         // on, stays the same. The extra braces round the component make an array holding one
         // object.
         Objects(s).push_back(
             {{"name", "Short Track"},
              {"components", {{{"type", "TrackPath"}, {"fields", {{"points", {{0, 0, 0}, {0, 0, 20}}}}}}}}});
         Override(At(s, kKeyAndBars), "Key")["components"][0]["fields"]["trackPath"] = "Short Track";
       }),
       OverridePlace(kKeyAndBars, "Key", "/components/0/fields/trackPath: the key's path does not reach the end")},
      {"an EndDistance short of the track", level([](Json& s) {
         Override(At(s, kKeyAndBars), "ProgressBars")["components"][0]["fields"]["EndDistance"] = 50;
       }),
       OverridePlace(kKeyAndBars, "ProgressBars",
                     "/components/0/fields/EndDistance: LevelSlider.EndDistance is 50.0 but the end trigger "
                     "LevelEnd/End is")},
  };
  for (const Case& c : cases) {
    // A new copy for each case keeps one case's damage out of the next.
    ContentCopy content;
    c.change(content);
    const std::vector<std::string> problems = content.Problems();
    bool found = false;
    // One edit may cause several problems, so it is enough that one of them matches; all are
    // listed when none does.
    for (const std::string& p : problems) found = found || p.find(c.expected) != std::string::npos;
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(found) << c.what << ": expected\n  " << c.expected << "\ngot\n" << all;
    std::ostringstream out;
    EXPECT_EQ(RunContentCheck(content.path(), out), 1) << c.what;
  }
}

TEST(ContentCheck, ABuildListThatCannotBeReadIsOneProblem) {
  testing::TempFolder folder;
  // The JSON breaks off in the middle of the list. Exactly one problem is expected, so an
  // unreadable list must not set off further reports.
  folder.Write("build.json", R"({"scenes": [)");
  const std::vector<ContentProblem> problems = CheckContent(folder.path());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].Text().find("build.json"), std::string::npos) << problems[0].Text();
}

}  // namespace
}  // namespace rp
