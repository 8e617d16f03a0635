/*
 * Checks the customize screen: opening it lists the owned skins and marks the worn one, and
 * wearing one updates the selection, the ball's model and the stored index. The fixture adds the
 * panel and its rows to each level's root, and the tests record ownership before opening, since
 * the list is laid out when the panel becomes active.
 */
#include "skins/skin_list.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store.h"
#include "skins/skin_ownership.h"
#include "tests/skins/skins_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;
using testing::SkinModels;

// The customize screen on the game root, with a row per fixture skin, hidden until opened.
testing::LevelOptions WithCustomize() {
  testing::LevelOptions options = testing::WithSkins();
  options.extendRoot = [](SceneObject& root) {
    Engine& engine = root.engine();
    SceneObject& panel = engine.CreateObject("Customize", &root);
    // Hidden before the list is added, so a test's SetActive(true) is what first opens it, with
    // all rows and ownership in place.
    panel.SetActive(false);
    auto& list = panel.AddComponent<SkinList>();
    list.firstRow = {360, 200};
    list.rowStep = 100;
    for (int i = 0; i < testing::kFixtureSkins; ++i) {
      SceneObject& row = engine.CreateObject("Row" + std::to_string(i), &panel);
      auto& choice = row.AddComponent<SkinChoice>();
      choice.skinIndex = i;
      choice.status = engine.CreateObject("Status", &row).AddComponent<TextLabel>();
      list.rows.push_back(choice);
    }
  };
  return options;
}

// Finds the panel and rows by path on every call instead of holding references, so the helpers can
// be used only after a level has loaded.
struct Customize {
  Customize() : game(2, WithCustomize()) {}
  SceneObject& panel() { return *game.engine.FindByPath("GameRoot/Customize"); }
  // Row i is the panel's child i, which relies on the rows being created in index order as the
  // panel's only children.
  SkinChoice& row(int i) { return *panel().transform().children()[i]->object().Find<SkinChoice>(); }
  Game game;
};

TEST(SkinList, OpeningShowsTheOwnedSkinsOneUnderTheOtherAndMarksTheWornOne) {
  Customize screen;
  ASSERT_TRUE(screen.game.engine.LoadNow(1));
  // The row only gives access to the store; the skin recorded is 2, not the row's own.
  skins::RecordOwned(screen.row(0), 2);
  screen.game.gm().SelectedSkinIndex = 2;
  screen.panel().SetActive(true);
  EXPECT_TRUE(screen.row(0).object().activeSelf());
  EXPECT_FALSE(screen.row(1).object().activeSelf()) << "a skin not bought is not listed";
  EXPECT_TRUE(screen.row(2).object().activeSelf());
  EXPECT_EQ(screen.row(0).transform().position(), glm::vec3(360, 200, 0));
  // Skin 2 takes the second place, not the third: 200 + 1 * 100 = 300, since hidden rows do not
  // count.
  EXPECT_EQ(screen.row(2).transform().position(), glm::vec3(360, 300, 0)) << "no gap for the hidden row";
  EXPECT_EQ(screen.row(0).status->text, "WEAR");
  EXPECT_EQ(screen.row(2).status->text, "WORN");
}

TEST(SkinList, WearingSelectsTheSkinShowsItOnTheBallAndStoresTheIndex) {
  Customize screen;
  Engine& engine = screen.game.engine;
  ASSERT_TRUE(engine.LoadNow(1));
  screen.game.Frames(1);
  skins::RecordOwned(screen.row(0), 1);
  screen.panel().SetActive(true);
  // Selection and stored index change within the call; the ball's model is counted a frame later,
  // once the old one is gone.
  screen.row(1).Wear();
  EXPECT_EQ(screen.game.gm().SelectedSkinIndex, 1);
  EXPECT_EQ(engine.prefs().GetInt("SelectedSkinIndex"), 1);
  screen.game.Frames(1);
  ASSERT_EQ(SkinModels(engine).size(), 1u);
  EXPECT_EQ(SkinModels(engine)[0]->name(), "Skin1");
  EXPECT_EQ(screen.row(1).status->text, "WORN");
  EXPECT_EQ(screen.row(0).status->text, "WEAR");
}

TEST(SkinList, ASkinNotOwnedCannotBeWornAndTheStoredIndexIsNotReadAtStart) {
  Customize screen;
  Engine& engine = screen.game.engine;
  // Stored before the load, yet the selection starts at 0: the index is written by wearing but not
  // read back at start.
  engine.prefs().SetInt("SelectedSkinIndex", 2);
  ASSERT_TRUE(engine.LoadNow(1));
  screen.game.Frames(1);
  EXPECT_EQ(screen.game.gm().SelectedSkinIndex, 0);
  LogCapture log(engine.log());
  // A refused skin is logged as an error and leaves both the selection and the model alone.
  screen.row(2).Wear();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SkinChoice.skinIndex 2 is not owned"));
  EXPECT_EQ(screen.game.gm().SelectedSkinIndex, 0);
  screen.game.Frames(1);
  EXPECT_EQ(SkinModels(engine)[0]->name(), "Skin0");
}

}  // namespace
}  // namespace rp
