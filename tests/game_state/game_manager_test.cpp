/*
 * Drives GameManager through scene loads and frames and checks what it keeps in the preference
 * store, in its static totals and on its labels and bars. The Game fixture supplies the engine and
 * the levels, and gm() reaches the instance that survives loads. Most tests seed the store or the
 * fields, load a scene, run a frame and read the results back. The last test swaps in its own
 * scene list for three small level components.
 */
#include "game_state/game_manager.h"

#include <gtest/gtest.h>

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;

TEST(GameManager, EachLevelRecordsItsIndexAndTheSurvivorRaisesTheHighest) {
  Game game(4);
  PreferenceStore& prefs = game.engine.prefs();
  ASSERT_TRUE(game.engine.LoadNow(1));
  // Kept to compare after the next load: level 3 brings a GameManager of its own, and the instance
  // must still be this one.
  GameManager* first = GameManager::GameManagerInstance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(prefs.GetInt("CurrentIndex"), 1);
  EXPECT_FALSE(prefs.Has("HighestIndex")) << "entering level 1 on a fresh install writes nothing";

  game.Load(3);
  EXPECT_EQ(prefs.GetInt("CurrentIndex"), 3) << "the new scene's copy writes its index";
  EXPECT_EQ(prefs.GetInt("HighestIndex"), 3);
  EXPECT_EQ(GameManager::GameManagerInstance.get(), first) << "the copy leaves the instance alone";
  int roots = 0;
  // The comparison adds 1 for a match and 0 otherwise, so a copy left alive would make the count
  // 2.
  for (const auto& o : game.engine.objects()) roots += o->name() == "GameRoot";
  EXPECT_EQ(roots, 1) << "the copy removed itself before anyone was told of the load";

  game.Load(4);
  // Going back from 4 to 2 lowers the current index but must leave the highest at 4.
  game.Load(2);
  EXPECT_EQ(prefs.GetInt("HighestIndex"), 4);
  EXPECT_EQ(prefs.GetInt("CurrentIndex"), 2);
  EXPECT_EQ(&game.gm().bcs->object(), game.engine.FindWithTag("Player")) << "the survivor found the new ball";
}

TEST(GameManager, LabelsShowTheStoredLevelsEveryFrame) {
  Game game;
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  GameManager& gm = game.gm();
  EXPECT_EQ(gm.CurrentBuildIndex->text, "1");
  EXPECT_EQ(gm.highestBuildIndex->text, "0") << "an absent HighestIndex shows 0";
  EXPECT_EQ(gm.CurrentLevelText->text, "LEVEL 1");
  // Writing the store behind the manager's back shows that the label is read from it again in the
  // next frame, not just at a load.
  game.engine.prefs().SetInt("CurrentIndex", 7);
  game.Frames(1);
  EXPECT_EQ(gm.CurrentLevelText->text, "LEVEL 7");
}

TEST(GameManager, SceneLoadClearsThePlayFlagsAndTheMeterAndSetsUpTheBars) {
  Game game;
  ASSERT_TRUE(game.engine.LoadNow(1));
  GameManager& gm = game.gm();
  gm.StartGame = true;
  gm.StartGameCamera = true;
  gm.VisitPickUp = 6;
  gm.Gradient2.keys = {{0, Color{0, 0, 1, 1}}, {1, Color{0, 1, 0, 1}}};
  // The threshold becomes the slider's maximum at the load. The fill takes the gradient's colour
  // at its far end, green here.
  gm.PickupForInvincibility = 9;
  game.Load(2);
  EXPECT_FALSE(gm.StartGame);
  EXPECT_FALSE(gm.StartGameCamera) << "a start sequence cut short by the load does not run on the next menu";
  EXPECT_EQ(gm.VisitPickUp, 0);
  EXPECT_EQ(gm.NotInvincibilityslider->maxValue(), 9);
  EXPECT_EQ(gm.NotInvincibilityFill->color, (Color{0, 1, 0, 1}));
}

TEST(GameManager, TotalsLoadBeforeTheFirstFrameAndCoinWritesKeepStoredCredits) {
  Game game;
  // Seeded before the load, since the static totals are read from the store when the level starts.
  game.engine.prefs().SetInt("Coins", 12);
  game.engine.prefs().SetInt("Keys", 2);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  EXPECT_EQ(GameManager::Coins, 12);
  EXPECT_EQ(GameManager::Keys, 2);
  // The store now holds 16 while the in-memory total is still 12. The pickup must give 16 + 1 =
  // 17; adding to the stale total would give 13 and lose the 4 credits.
  progress::StoredWrite(game.gm(), "Coins", 4);  // e.g. a coin image reaching the counter
  game.gm().CoinPickUpToUI();
  EXPECT_EQ(game.engine.prefs().GetInt("Coins"), 17) << "the in-memory write adds to what the store holds";
  EXPECT_EQ(GameManager::Coins, 17);
  SceneObject* spawn = game.gm().CoinSpawnPos.get();
  ASSERT_EQ(spawn->transform().children().size(), 1u);
  EXPECT_EQ(spawn->transform().children()[0]->object().name(), "CoinPickUpEffect");
  EXPECT_EQ(spawn->transform().children()[0]->position(), spawn->transform().position());
}

TEST(GameManager, RestartSpendsItsDelayOnceAndThenReloadsAtEveryCall) {
  Game game;
  ASSERT_TRUE(game.engine.LoadNow(2));
  game.Frames(1);
  GameManager& gm = game.gm();
  gm.StartGame = true;
  gm.Restart();
  // One call takes one frame's time off the 1 s delay, so a restart needs repeated calls to come
  // due.
  EXPECT_NEAR(gm.restartDelay, 1.0f - 1.0f / 60.0f, 1e-6);
  EXPECT_FALSE(gm.StartGame);
  // A stored index that differs from the active scene shows which of the two the restart loads.
  game.engine.prefs().SetInt("CurrentIndex", 3);
  game.Frames(1);
  EXPECT_EQ(game.engine.activeScene().index, 2) << "not spent yet";
  // Less than one frame's time is left, so the next call spends the delay and loads the stored
  // level.
  gm.restartDelay = 0.001f;
  gm.Restart();
  game.Frames(1);
  EXPECT_EQ(game.engine.activeScene().index, 3);
  // The delay is already spent and is not refilled, so this call needs no wait.
  gm.Restart();
  game.Frames(1);
  EXPECT_EQ(game.engine.activeScene().index, 3) << "reloads at once";
  EXPECT_LE(gm.restartDelay, 0.0f);
}

TEST(GameManager, ResetLevelProgressWritesOneAndLogsButKeepsTheLevel) {
  Game game;
  LogCapture log(game.engine.log());
  game.engine.prefs().SetInt("HighestIndex", 9);
  ASSERT_TRUE(game.engine.LoadNow(2));
  game.gm().ResetLevelProgress();
  game.Frames(1);
  EXPECT_EQ(game.engine.prefs().GetInt("HighestIndex"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Game reset"));
  EXPECT_EQ(game.engine.activeScene().index, 2);
}

TEST(GameManager, WithoutABallTheLookupsStayEmptyAndTheLabelsStillRun) {
  // The level is built without a ball, which leaves the manager's lookups of the ball's components
  // with nothing to find.
  Game game(2, testing::LevelOptions{.withBall = false});
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(2);
  EXPECT_TRUE(game.gm().cpi.IsMissing());
  EXPECT_TRUE(game.gm().bcs.IsMissing());
  EXPECT_EQ(game.gm().CurrentLevelText->text, "LEVEL 1");
}

TEST(GameManager, UpdateSkinIndexStoresTheFieldThatNothingReadsBack) {
  Game game;
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.gm().SelectedSkinIndex = 2;
  game.gm().UpdateSkinIndex();
  EXPECT_EQ(game.engine.prefs().GetInt("SelectedSkinIndex"), 2);
}

// The three small level components, each in a scene of its own after a level.
TEST(LevelComponents, SetLevelLastLevelAndLevelComplete) {
  // A scene's place in this list is its build index, from Loading at 0 to After at 5, and the
  // loads below count on that order.
  std::vector<testing::CodeScenes::Scene> scenes{
      {"Loading", [](Engine&) {}},
      {"Level 1", [](Engine& e) { testing::BuildLevel(e); }},
      {"Set", [](Engine& e) { e.CreateObject("s").AddComponent<SetLevel>(); }},
      {"Last", [](Engine& e) { e.CreateObject("l").AddComponent<LastLevel>(); }},
      {"Complete", [](Engine& e) { e.CreateObject("c").AddComponent<LevelComplete>(); }},
      {"After", [](Engine&) {}},
  };
  Game game;
  game.engine.SetSceneSource(std::make_unique<testing::CodeScenes>(std::move(scenes)));
  ASSERT_TRUE(game.engine.LoadNow(1));

  game.Load(2);
  game.Frames(1);
  EXPECT_EQ(game.engine.activeScene().index, 0) << "SetLevel reads an absent HighestIndex as 0";

  game.Load(3);
  game.Frames(1);
  EXPECT_FALSE(game.gm().object().activeSelf()) << "LastLevel switches the game root off";

  game.Load(4);
  // Following CurrentIndex would lead to scene 2, while the active scene, 4, leads to 5, so the
  // two cannot be confused.
  game.engine.prefs().SetInt("CurrentIndex", 1);
  game.engine.FindFirst<LevelComplete>()->LoadNextLevel();
  game.Frames(1);
  EXPECT_EQ(game.engine.activeScene().index, 5) << "the active scene's index + 1, whatever CurrentIndex holds";
}

}  // namespace
}  // namespace rp
