#include "app/check/content_check.h"

#include <gtest/gtest.h>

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

// Level 1's top objects by index: the ball copy, the key and bars copy, the cameras, the checkpoint
// that changes colour with the skin, the level end.
constexpr size_t kMainCamera = 1, kBall = 3, kKeyAndBars = 4, kCameras = 5, kCheckpoint = 16, kLevelEnd = 27;

Json& Objects(Json& scene) { return scene["objects"]; }
void Remove(Json& scene, std::initializer_list<size_t> indices) {
  for (auto i = std::rbegin(indices); i != std::rend(indices); ++i) Objects(scene).erase(*i);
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
    const char* expected;
  };
  const auto level = [](std::function<void(Json&)> change) {
    return [change](const ContentCopy& content) { content.Change("scenes/level_1.json", change); };
  };
  const Case cases[] = {
      {"a reference to no object",
       level([](Json& s) { Objects(s)[kBall]["overrides"][0]["components"][0]["fields"]["trackPath"] = "Nowhere"; }),
       "scenes/level_1.json at /objects/3/overrides/0/components/0/fields/trackPath"},
      {"a skin table shorter than the others",
       level([](Json& s) { Objects(s)[kCheckpoint]["components"][1]["fields"]["materials"].erase(2); }),
       "scenes/level_1.json at /objects/16/components/1/fields/materials: CheckpointColorChange.materials has 2 "
       "entries but CollisionController.DeathEffect on Ball has 3"},
      {"a sound the game plays missing from the table",
       [](const ContentCopy& content) {
         content.Change("templates/game_root.json",
                        [](Json& t) { t["children"][1]["components"][0]["fields"]["sounds"].erase(0); });
       },
       "templates/game_root.json at /children/1/components/0/fields/sounds: the sound \"Victory\" that the game "
       "plays is not in AudioManager.sounds"},
      {"no level end", level([](Json& s) { Remove(s, {kLevelEnd}); }),
       "scenes/level_1.json at /objects: no end trigger (EndTrigger or EndTriggerS2)"},
      {"no pre-end trigger",
       [](const ContentCopy& content) {
         content.Change("templates/level_end/pre_end.json", [](Json& t) { t["components"].erase(1); });
         content.Change("scenes/level_1.json",
                        [](Json& s) { Objects(s)[kLevelEnd]["overrides"][0].erase("components"); });
       },
       "scenes/level_1.json at /objects: no pre-end trigger (PreEndTrigger)"},
      {"no chest",
       [](const ContentCopy& content) {
         content.Change("templates/level_end/level_end.json",
                        [](Json& t) { t["children"][1]["components"][1]["fields"]["levelTreasureChest"] = nullptr; });
       },
       "templates/level_end/level_end.json at /children/1/components/1/fields/levelTreasureChest: "
       "EndTrigger.levelTreasureChest is empty: no chest"},
      {"no camera", level([](Json& s) {
         Remove(s, {kMainCamera, kCameras});
       }),
       "scenes/level_1.json at /objects: no camera: a Camera on an object tagged \"MainCamera\""},
      {"no ball", level([](Json& s) { Objects(s)[kBall]["tag"] = "Untagged"; }),
       "scenes/level_1.json at /objects: no ball: an object tagged \"Player\" with a BallController"},
      {"a key riding a track that stops short of the end", level([](Json& s) {
         Objects(s).push_back(
             {{"name", "Short Track"},
              {"components", {{{"type", "TrackPath"}, {"fields", {{"points", {{0, 0, 0}, {0, 0, 20}}}}}}}}});
         Objects(s)[kKeyAndBars]["overrides"][0]["components"][0]["fields"]["trackPath"] = "Short Track";
       }),
       "scenes/level_1.json at /objects/4/overrides/0/components/0/fields/trackPath: the key's path does not "
       "reach the end"},
      {"an EndDistance short of the track",
       level([](Json& s) { Objects(s)[kKeyAndBars]["overrides"][2]["components"][0]["fields"]["EndDistance"] = 50; }),
       "scenes/level_1.json at /objects/4/overrides/2/components/0/fields/EndDistance: LevelSlider.EndDistance is "
       "50.0 but the end trigger LevelEnd/End is"},
  };
  for (const Case& c : cases) {
    ContentCopy content;
    c.change(content);
    const std::vector<std::string> problems = content.Problems();
    bool found = false;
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
  folder.Write("build.json", R"({"scenes": [)");
  const std::vector<ContentProblem> problems = CheckContent(folder.path());
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].Text().find("build.json"), std::string::npos) << problems[0].Text();
}

}  // namespace
}  // namespace rp
