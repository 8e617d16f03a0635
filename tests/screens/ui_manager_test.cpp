/*
 * Runs the screen flow in a small fixture game and checks what each transition changes: panels,
 * time scale, haptic, journal lines, stored progress and the scene that follows. The transition
 * table drives one parameterized test, which replays a row into expected journal lines and
 * compares them before a frame runs, then lets a frame carry out the requested load. The remaining
 * tests follow longer paths, such as scene loads, the start delay, leaving a level and the pause
 * menu. They build their own game, but GameManager and PauseMenu also keep static state that does
 * not belong to it.
 */
#include "screens/ui_manager.h"

#include <gtest/gtest.h>

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/coins_fixture.h"
#include "tests/support/screens_fixture.h"

namespace rp {
namespace {

using testing::ScreensGame;
using Lines = std::vector<std::string>;

// A marker compared by exact value, so no row can use -1 as a real time scale.
constexpr float kUntouched = -1.0f;
constexpr float kStartScale = 0.5f;  // neither value a transition writes, so every write shows
constexpr int kNoLoad = -1;

// One row of the screen flow: the haptic, the time scale, each panel in column order ('1' shown,
// '0' hidden, '-' untouched), the steps in the order they happen, and the level loaded next.
// A step is "haptic", "time", "panels" (every touched panel in column order), one panel's name,
// or "log TEXT".
struct Transition {
  const char* name;
  void (UIManager::*operation)();
  // Read only when the steps contain "haptic"; rows without that step leave it empty.
  const char* haptic;
  float timeScale;
  // Must hold eight characters, because both the expected journal and the test index it from 0 to
  // 7.
  const char* panels;
  // The steps alone decide which journal lines are expected. A column marked '0' or '1' without a
  // step that reaches it is checked in the final state but adds no line.
  Lines steps;
  // The scene index active one frame later. The test starts in scene 2, so 2 is a reload, 3 the
  // next level and 1 the first.
  int loads;
};

// OnReloadStartMainMenuUI names its panels one by one because the time scale changes between them.
// From all shown it expects "-CustomizeUI @0.5" before the time step and "-InGameUI @1" after it,
// while MainMenuUI, already shown, adds nothing.
const Transition kTransitions[] = {
    {"OnStartMainMenuUI",
     &UIManager::OnStartMainMenuUI,
     "LightImpact",
     1,
     "10000-00",
     {"haptic", "time", "panels"},
     kNoLoad},
    {"OnReloadStartMainMenuUI",
     &UIManager::OnReloadStartMainMenuUI,
     "LightImpact",
     1,
     "10000-00",
     {"haptic", "CustomizeUI", "SettingsUI", "MainMenuUI", "time", "InGameUI", "PauseUI", "completeLevelUI",
      "EndGameUI"},
     2},
    {"OnStartGameUI", &UIManager::OnStartGameUI, "LightImpact", 1, "01000---", {"haptic", "time", "panels"}, kNoLoad},
    {"OnPause", &UIManager::OnPause, "LightImpact", 0, "00100---", {"haptic", "time", "panels"}, kNoLoad},
    {"OnUnPause", &UIManager::OnUnPause, "LightImpact", 1, "01000---", {"haptic", "time", "panels"}, kNoLoad},
    {"OpenShop", &UIManager::OpenShop, "LightImpact", 0, "00000100", {"haptic", "time", "panels"}, kNoLoad},
    {"OpenCustomize", &UIManager::OpenCustomize, "LightImpact", 0, "00000010", {"haptic", "time", "panels"}, kNoLoad},
    {"OpenSettings", &UIManager::OpenSettings, "LightImpact", 0, "00000001", {"haptic", "time", "panels"}, kNoLoad},
    {"CloseAndGoToMenu",
     &UIManager::CloseAndGoToMenu,
     "LightImpact",
     0,
     "10000000",
     {"haptic", "time", "panels"},
     kNoLoad},
    {"VideoLevelSkip", &UIManager::VideoLevelSkip, "", kUntouched, "--------", {}, 3},
    {"OnLevelCompleted", &UIManager::OnLevelCompleted, "", kUntouched, "00010---", {"panels"}, kNoLoad},
    {"LoadNextLevel", &UIManager::LoadNextLevel, "Selection", kUntouched, "10000---", {"haptic", "panels"}, 3},
    {"On5xClaim", &UIManager::On5xClaim, "Selection", kUntouched, "10000---", {"haptic", "panels"}, 3},
    {"PreGameOver", &UIManager::PreGameOver, "", kUntouched, "00001---", {"panels"}, kNoLoad},
    {"PreGameOver_B_Continue",
     &UIManager::PreGameOver_B_Continue,
     "LightImpact",
     kUntouched,
     "--------",
     {"haptic"},
     2},
    {"GameOverAndEnded",
     &UIManager::GameOverAndEnded,
     "LightImpact",
     kUntouched,
     "10000---",
     {"haptic", "log actualgameover", "panels"},
     2},
    {"PlayAgainFullReset",
     &UIManager::PlayAgainFullReset,
     "HeavyImpact",
     kUntouched,
     "--------",
     {"log game reset", "haptic"},
     1},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw contents.
void PrintTo(const Transition& t, std::ostream* os) { *os << t.name; }

// Gives -1 for an unknown name. ExpectedJournal uses the result as an index without checking it,
// so a panel step has to match an entry of kPanelNames exactly.
int PanelIndex(const std::string& name) {
  for (int i = 0; i < 8; ++i) {
    if (name == testing::kPanelNames[i]) return i;
  }
  return -1;
}

// Builds the suffix that records the time scale in force when a line was written. Streaming gives
// " @1" and " @0.5", where std::to_string would give six decimals and match no journal line.
std::string At(float scale) {
  std::ostringstream text;
  text << " @" << scale;
  return text.str();
}

// What the journal should hold when every panel starts out as `startShown`.
Lines ExpectedJournal(const Transition& t, bool startShown) {
  Lines out;
  // Follows the time scale as the steps run, starting from the value the test sets. For OnPause
  // the haptic line ends in " @0.5" and the panel lines in " @0", because the time step comes
  // between them.
  float scale = kStartScale;
  auto panel = [&](int i) {
    const char want = t.panels[i];
    // Only a change is journalled: a panel wanted hidden that starts hidden gives no line. This is
    // why every row runs from both starting states.
    if (want != '-' && (want == '1') != startShown)
      out.push_back((want == '1' ? "+" : "-") + std::string(testing::kPanelNames[i]) + At(scale));
  };
  for (const std::string& step : t.steps) {
    if (step == "haptic") {
      out.push_back("haptic " + std::string(t.haptic) + At(scale));
    } else if (step == "time") {
      // Adds no line of its own; a time step in the wrong place shows up only as a wrong suffix on
      // the lines around it.
      scale = t.timeScale;
    } else if (step == "panels") {
      for (int i = 0; i < 8; ++i) panel(i);
    } else if (step.starts_with("log ")) {
      // The step text is itself the start of the line, so "log game reset" becomes "log game reset
      // @0.5".
      out.push_back(step + At(scale));
    } else {
      panel(PanelIndex(step));
    }
  }
  return out;
}

// The parameter pairs a table row with the state all panels start in, true for shown.
class TransitionTable : public ::testing::TestWithParam<std::tuple<Transition, bool>> {};

// Checks a row in two stages: the journal, panels and time scale straight after the call, then the
// scene after one frame, since a load is only requested by the call.
TEST_P(TransitionTable, SetsItsPanelsTimeScaleAndHapticInOrder) {
  const auto& [t, startShown] = GetParam();
  ScreensGame game(4);
  // Scene 2 has a level on either side, which keeps reload, next level and first level
  // distinguishable.
  ASSERT_TRUE(game.engine.LoadNow(2));
  game.Frames(1);
  for (const char* name : testing::kPanelNames) game.panel(name).SetActive(startShown);
  game.engine.time().SetTimeScale(kStartScale);
  // Drops the lines that loading and the panel setup wrote, so that only the operation's own lines
  // are compared.
  game.journal.lines.clear();
  game.loads = 0;

  (game.ui().*t.operation)();

  EXPECT_EQ(game.journal.lines, ExpectedJournal(t, startShown));
  for (int i = 0; i < 8; ++i) {
    // An untouched panel must keep the state it was given, whichever that was.
    const bool shown = t.panels[i] == '-' ? startShown : t.panels[i] == '1';
    EXPECT_EQ(game.panel(testing::kPanelNames[i]).activeSelf(), shown) << testing::kPanelNames[i];
  }
  // Exact comparison works here because 0, 0.5 and 1 have exact float representations.
  EXPECT_EQ(game.engine.time().timeScale(), t.timeScale == kUntouched ? kStartScale : t.timeScale);
  EXPECT_EQ(game.engine.activeScene().index, 2) << "a load waits for the end of the frame";

  game.Frames(1);
  // The count is needed beside the scene index: a reload of scene 2 and no load at all both leave
  // index 2 active.
  EXPECT_EQ(game.loads, t.loads == kNoLoad ? 0 : 1);
  EXPECT_EQ(game.engine.activeScene().index, t.loads == kNoLoad ? 2 : t.loads);
}

// Combine makes two tests of each row, for example OnPause_FromAllShown and OnPause_FromAllHidden.
INSTANTIATE_TEST_SUITE_P(UIManager, TransitionTable,
                         ::testing::Combine(::testing::ValuesIn(kTransitions), ::testing::Bool()),
                         [](const auto& info) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each name to be unique, which limits what a row may be called.
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_FromAllShown" : "_FromAllHidden");
                         });

// The second load brings a level with its own screen flow. The first one must stay the instance,
// drop the copy and attach itself to the new level's ball.
TEST(UIManager, SceneLoadsEndAtTheMainMenuAndTheSurvivorKeepsTheInstance) {
  ScreensGame game(3);
  ASSERT_TRUE(game.engine.LoadNow(1));
  UIManager* survivor = UIManager::UIMInstance.get();
  ASSERT_NE(survivor, nullptr);
  EXPECT_TRUE(game.panel("MainMenuUI").activeSelf());
  EXPECT_TRUE(game.panel("DailyRewardsPopup").activeSelf()) << "the first main menu opens the calendar";
  EXPECT_FALSE(survivor->ShowDailyReward);
  EXPECT_EQ(&survivor->bcs->object(), game.engine.FindWithTag("Player"));
  EXPECT_EQ(survivor->gm.get(), GameManager::GameManagerInstance.get());

  // Closed by hand so that finding it closed after the next load proves it was not opened again.
  game.calendar().CloseCalendar();
  // Stops time and hides the main menu, so the checks after the load can tell that the load
  // restored both.
  survivor->OpenShop();
  game.game.Load(2);
  EXPECT_EQ(UIManager::UIMInstance.get(), survivor) << "not the level's copy, which was removed";
  int screenFlows = 0;
  // Counts the objects carrying a UIManager, because the instance pointer alone would not reveal a
  // leftover copy.
  for (const auto& o : game.engine.objects()) screenFlows += o->Find<UIManager>() != nullptr;
  EXPECT_EQ(screenFlows, 1);
  EXPECT_TRUE(game.panel("MainMenuUI").activeSelf());
  EXPECT_TRUE(game.panel("ShopUI").activeSelf()) << "the main menu leaves the shop as it was";
  EXPECT_EQ(game.engine.time().timeScale(), 1.0f);
  EXPECT_FALSE(game.panel("DailyRewardsPopup").activeSelf()) << "the calendar opens once per screen flow";
  EXPECT_EQ(&survivor->bcs->object(), game.engine.FindWithTag("Player")) << "the new level's ball";
}

// The scene data sets ShowDailyReward to false before the load, yet the calendar still opens: a
// new screen flow does not take this flag from the scene.
TEST(UIManager, EveryNewScreenFlowOpensTheCalendarWhateverTheSceneSays) {
  ScreensGame game(2, testing::LevelOptions{
                          .extendRoot = [](SceneObject& root) { root.Find<UIManager>()->ShowDailyReward = false; }});
  ASSERT_TRUE(game.engine.LoadNow(1));
  EXPECT_TRUE(game.panel("DailyRewardsPopup").activeSelf());
}

TEST(UIManager, ADisabledScreenFlowSleepsThroughLoads) {
  ScreensGame game(3);
  ASSERT_TRUE(game.engine.LoadNow(1));
  UIManager& ui = game.ui();
  // Leaves the main menu hidden and time at 0, the two things an enabled screen flow would change
  // on a load.
  ui.OpenSettings();
  ui.SetEnabled(false);
  game.game.Load(2);
  EXPECT_FALSE(game.panel("MainMenuUI").activeSelf());
  EXPECT_EQ(game.engine.time().timeScale(), 0.0f);
  // Enabling does not make up for the missed load; the checks follow another load.
  ui.SetEnabled(true);
  game.game.Load(3);
  EXPECT_TRUE(game.panel("MainMenuUI").activeSelf());
  EXPECT_EQ(game.engine.time().timeScale(), 1.0f);
}

TEST(UIManager, StartGameSnapshotsHandsOverTheBallAndPlaysTheKeyTween) {
  ScreensGame game;
  // Stored before the load, so the level starts with amounts that the snapshot can be compared
  // with.
  game.engine.prefs().SetInt("Coins", 40);
  game.engine.prefs().SetInt("Keys", 2);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  game.ui().OnStartGameUI();
  GameManager& gm = game.game.gm();
  EXPECT_EQ(gm.CoinsAtLevelStart, 40);
  EXPECT_EQ(gm.KeysAtLevelStart, 2);
  EXPECT_TRUE(gm.StartGameCamera);
  EXPECT_TRUE(game.game.ball().CanMove);
  // The camera flag and the ball's movement are set at once, but StartGame waits for the start
  // delay.
  EXPECT_FALSE(gm.StartGame);
  auto* keyTween = game.panel("InGameUI/KeyIcon").Find<Tween>();
  EXPECT_EQ(keyTween->state(), Tween::State::Running) << "played after the in-game display was shown";
}

TEST(UIManager, WithoutABallPlayStillStarts) {
  ScreensGame game(2, testing::LevelOptions{.withBall = false});
  testing::LogCapture log(game.engine.log());
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.ui().OnStartGameUI();
  // Frames last 1/60 s, so 151 of them are about 2.52 s, just past the 2.5 s start delay.
  game.Frames(151);
  EXPECT_TRUE(game.ui().bcs.IsMissing());
  EXPECT_TRUE(game.panel("InGameUI").activeSelf());
  EXPECT_TRUE(game.game.gm().StartGame);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "nothing failed on the way";
}

// The delay counts scaled time: 60 frames give 1 s, the 600 paused frames give nothing, 80 more
// reach 2.33 s, and the last 20 reach 2.67 s, past the 2.5 s mark.
TEST(UIManager, PausingDuringTheStartDelayHoldsIt) {
  ScreensGame game;
  ASSERT_TRUE(game.engine.LoadNow(1));
  UIManager& ui = game.ui();
  GameManager& gm = game.game.gm();
  ui.OnStartGameUI();
  game.Frames(60);
  ui.OnPause();
  game.Frames(600);
  EXPECT_FALSE(gm.StartGame);
  ui.OnUnPause();
  game.Frames(80);
  EXPECT_FALSE(gm.StartGame) << "2.33 s of play so far";
  game.Frames(20);
  EXPECT_TRUE(gm.StartGame);
}

// The second start comes 1 s after the first and neither cancels nor restarts it. The checks fall
// at 2.67 s, 3.33 s and 3.67 s, on either side of the ends at 2.5 s and 3.5 s.
TEST(UIManager, EachStartRunsItsOwnDelay) {
  ScreensGame game;
  ASSERT_TRUE(game.engine.LoadNow(1));
  GameManager& gm = game.game.gm();
  game.ui().OnStartGameUI();
  game.Frames(60);
  game.ui().OnStartGameUI();
  game.Frames(100);
  EXPECT_TRUE(gm.StartGame) << "the first delay ended at 2.5 s";
  // Cleared by hand so that the second delay's write can be seen.
  gm.StartGame = false;
  game.Frames(40);
  EXPECT_FALSE(gm.StartGame);
  game.Frames(20);
  EXPECT_TRUE(gm.StartGame) << "the second delay ended at 3.5 s";
}

TEST(UIManager, CloseAndGoToMenuStaysStoppedUntilPlayStarts) {
  ScreensGame game;
  ASSERT_TRUE(game.engine.LoadNow(1));
  UIManager& ui = game.ui();
  ui.OnStartGameUI();
  ui.CloseAndGoToMenu();
  // 300 frames are 5 s, twice the delay, and none of it counts while the time scale is 0.
  game.Frames(300);
  EXPECT_TRUE(game.panel("MainMenuUI").activeSelf());
  EXPECT_EQ(game.engine.time().timeScale(), 0.0f);
  EXPECT_FALSE(game.game.gm().StartGame) << "the start delay is held too";
  ui.OnStartGameUI();
  EXPECT_EQ(game.engine.time().timeScale(), 1.0f);
}

struct WayOut {
  const char* name;
  void (UIManager::*operation)();
  // The amounts expected in the preference store afterwards, not the in-memory total.
  int32_t coins;
  int32_t keys;
};

void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }

class WaysOutOfALevel : public ::testing::TestWithParam<WayOut> {};

// 10 coins and 2 keys at the start; the attempt collects 3 coins and a key before the ball dies.
TEST_P(WaysOutOfALevel, KeepOrTakeBackWhatTheAttemptCollected) {
  const WayOut& way = GetParam();
  ScreensGame game(3);
  PreferenceStore& prefs = game.engine.prefs();
  prefs.SetInt("Coins", 10);
  prefs.SetInt("Keys", 2);
  ASSERT_TRUE(game.engine.LoadNow(2));
  game.Frames(1);
  UIManager& ui = game.ui();
  ui.OnStartGameUI();
  for (int i = 0; i < 3; ++i) game.game.gm().CoinPickUpToUI();
  // The last argument is a change, not a new total: the 2 stored keys become 3.
  progress::StoredWrite(ui, "Keys", 1);
  ui.PreGameOver();
  game.loads = 0;

  (ui.*way.operation)();
  game.Frames(1);

  EXPECT_EQ(prefs.GetInt("Coins"), way.coins);
  EXPECT_EQ(prefs.GetInt("Keys"), way.keys);
  // Holds for every way out, so after GameOverAndEnded the store says 10 while memory still says
  // 13.
  EXPECT_EQ(GameManager::Coins, 13) << "the in-memory total is left alone";
  EXPECT_EQ(game.loads, 1);
  EXPECT_EQ(game.engine.activeScene().index, 2);
  EXPECT_EQ(prefs.GetInt("HighestIndex"), 2);
}

// GameOverAndEnded puts back the 10 coins and 2 keys from the start of the level; the other two
// keep the 13 and 3 collected so far.
INSTANTIATE_TEST_SUITE_P(UIManager, WaysOutOfALevel,
                         ::testing::Values(WayOut{"GameOverAndEnded", &UIManager::GameOverAndEnded, 10, 2},
                                           WayOut{"Continue", &UIManager::PreGameOver_B_Continue, 13, 3},
                                           WayOut{"CountdownRanOut", &UIManager::OnReloadStartMainMenuUI, 13, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UIManager, PlayAgainFullResetGoesBackToTheFirstLevel) {
  ScreensGame game(5);
  PreferenceStore& prefs = game.engine.prefs();
  ASSERT_TRUE(game.engine.LoadNow(4));
  // Set after the load, because loading a scene writes HighestIndex too.
  prefs.SetInt("HighestIndex", 9);
  prefs.SetInt("Coins", 30);
  game.ui().PlayAgainFullReset();
  // Checked before the frame to show that the reset itself writes 1, and again after the load to
  // show that the value stays. Coins are not part of the reset.
  EXPECT_EQ(prefs.GetInt("HighestIndex"), 1);
  game.Frames(1);
  EXPECT_EQ(game.engine.activeScene().index, 1);
  EXPECT_EQ(prefs.GetInt("HighestIndex"), 1);
  EXPECT_EQ(prefs.GetInt("CurrentIndex"), 1);
  EXPECT_EQ(prefs.GetInt("Coins"), 30);
}

// Everything two exits are compared by, held as values so that it outlives the game it came from.
struct LevelExit {
  Lines journal;
  PreferenceStore::Map prefs;
  int scene;
  int32_t coinsInMemory;
};

// Plays a level to completion in a fresh game, leaves it by the given operation and returns the
// result. Each call builds its own game, so two exits start from the same state.
LevelExit LeaveCompletedLevel(void (UIManager::*operation)()) {
  ScreensGame game(3);
  game.engine.prefs().SetInt("Coins", 40);
  // EXPECT rather than ASSERT, because GoogleTest's fatal assertions can only be used in functions
  // returning void.
  EXPECT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  game.ui().OnStartGameUI();
  game.ui().OnLevelCompleted();
  game.journal.lines.clear();
  (game.ui().*operation)();
  game.Frames(2);
  return {game.journal.lines, game.engine.prefs().Entries(), game.engine.activeScene().index, GameManager::Coins};
}

// The collection sits on the level-complete panel, hidden until the transition shows it.
TEST(UIManager, LevelCompletedArmsTheFirstActiveCollectionBelowTheScreenFlow) {
  testing::CollectionGame game(std::make_shared<testing::BuiltTemplate>("CoinImage"));
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  auto& hidden = game.panel("PauseUI").AddComponent<CollectionEffect>();  // found first if hidden ones counted
  hidden.CanCollect = false;
  CollectionEffect& collection = game.collection();
  collection.CanCollect = false;
  // Guards the setup: with the panel hidden here, the collection is found only if the search runs
  // after the panel is shown.
  ASSERT_FALSE(game.panel("completeLevelUI").activeSelf());
  game.ui().OnLevelCompleted();
  EXPECT_TRUE(collection.CanCollect);
  EXPECT_FALSE(hidden.CanCollect) << "an effect on a hidden panel is not the one";
}

TEST(UIManager, On5xClaimChangesExactlyWhatLoadNextLevelChanges) {
  const LevelExit next = LeaveCompletedLevel(&UIManager::LoadNextLevel);
  const LevelExit claim = LeaveCompletedLevel(&UIManager::On5xClaim);
  EXPECT_EQ(claim.journal, next.journal);
  EXPECT_EQ(claim.prefs, next.prefs);
  EXPECT_EQ(claim.scene, 2);
  EXPECT_EQ(next.scene, 2);
  EXPECT_EQ(claim.coinsInMemory, next.coinsInMemory);
  // Comparing the two exits would miss a reward added by both, so the amount is also checked
  // against the starting 40.
  EXPECT_EQ(claim.prefs.at("Coins"), 40) << "no reward is added";
}

// Uses PauseMenu directly, without the screen flow's pause methods; it keeps its own static flag
// beside the time scale.
TEST(PauseMenu, PausesResumesReloadsAndQuits) {
  ScreensGame game(3);
  ASSERT_TRUE(game.engine.LoadNow(2));
  auto& menu = game.panel("PauseUI").AddComponent<PauseMenu>();
  menu.Pause();
  EXPECT_EQ(game.engine.time().timeScale(), 0.0f);
  EXPECT_TRUE(PauseMenu::GameIsPaused);
  menu.Resume();
  EXPECT_EQ(game.engine.time().timeScale(), 1.0f);
  EXPECT_FALSE(PauseMenu::GameIsPaused);

  // Differs from the active scene, so the reload shows which of the two LoadMenu follows.
  game.engine.prefs().SetInt("CurrentIndex", 3);
  game.loads = 0;
  menu.LoadMenu();
  game.Frames(1);
  EXPECT_EQ(game.loads, 1);
  EXPECT_EQ(game.engine.activeScene().index, 2) << "the scene showing, whatever CurrentIndex holds";

  game.journal.lines.clear();
  menu.Quit();
  EXPECT_EQ(game.journal.lines, Lines{"log quit @1"});
  EXPECT_TRUE(game.engine.quitRequested());
}

}  // namespace
}  // namespace rp
