/*
 * Moves the game between its screens by applying a row of a fixed table to eight panels, usually
 * together with a haptic and a time scale. After a scene load, OnSceneLoaded looks up the new ball
 * and returns to the main menu at time scale 1. OnStartGameUI snapshots the stored coins and keys
 * before play, and GameOverAndEnded writes those snapshots back. Level changes are requested from
 * the engine using the stored current index, not a copy held here.
 */
#include "screens/ui_manager.h"

#include <array>

#include "collectibles/collection_effect.h"
#include "feedback/haptics_manager.h"
#include "game_state/game_manager.h"
#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "platform/tween/tween_system.h"
#include "screens/daily_rewards.h"
#include "track/ball_controller.h"

namespace rp {
namespace {

// What a transition does to each panel, in the order the panels are listed below.
enum class Panel { Off, On, Keep };
using PanelRow = std::array<Panel, 8>;
// Position i here is column i of every PanelRow, so the two orders must change together. A new
// panel needs both array sizes raised and a value in each row; a row left short would fill up with
// Off, the first enumerator.
constexpr std::array<ObjectRef UIManager::*, 8> kPanels{
    &UIManager::MainMenuUI, &UIManager::InGameUI, &UIManager::PauseUI,     &UIManager::completeLevelUI,
    &UIManager::EndGameUI,  &UIManager::ShopUI,   &UIManager::CustomizeUI, &UIManager::SettingsUI};

constexpr Panel Off = Panel::Off;
constexpr Panel On = Panel::On;
constexpr Panel Keep = Panel::Keep;
// Leaves the shop panel as it was; kMenuOnly is the same row with the shop hidden too.
constexpr PanelRow kMainMenu{On, Off, Off, Off, Off, Keep, Off, Off};
// The side screens, which are shop, customize and settings, are not touched when play starts or
// resumes.
constexpr PanelRow kPlaying{Off, On, Off, Off, Off, Keep, Keep, Keep};
constexpr PanelRow kPaused{Off, Off, On, Off, Off, Keep, Keep, Keep};
constexpr PanelRow kShop{Off, Off, Off, Off, Off, On, Off, Off};
constexpr PanelRow kCustomize{Off, Off, Off, Off, Off, Off, On, Off};
constexpr PanelRow kSettings{Off, Off, Off, Off, Off, Off, Off, On};
constexpr PanelRow kMenuOnly{On, Off, Off, Off, Off, Off, Off, Off};
constexpr PanelRow kLevelComplete{Off, Off, Off, On, Off, Keep, Keep, Keep};
// Shows the menu and clears the play panels like kMainMenu, but also leaves customize and settings
// as they are.
constexpr PanelRow kLeavingLevel{On, Off, Off, Off, Off, Keep, Keep, Keep};
constexpr PanelRow kEndGame{Off, Off, Off, Off, On, Keep, Keep, Keep};
// Together with kPlayScreensOff and the main menu switched on, this gives the same result as
// kMainMenu.
constexpr PanelRow kSideScreensOff{Keep, Keep, Keep, Keep, Keep, Keep, Off, Off};
constexpr PanelRow kPlayScreensOff{Keep, Off, Off, Off, Off, Keep, Keep, Keep};

// Applies one row through the member pointers. For kPaused it hides the menu and in-game panels,
// shows the pause panel, hides level-complete and end-game, and skips the last three because they
// are Keep. Panels marked Keep are not accessed at all.
void SetPanels(UIManager& ui, const PanelRow& row) {
  for (size_t i = 0; i < row.size(); ++i) {
    if (row[i] != Keep) (ui.*kPanels[i])->SetActive(row[i] == On);
  }
}

}  // namespace

Ref<UIManager> UIManager::UIMInstance;

void UIManager::ResetClassFields() { UIMInstance.Reset(); }

void UIManager::OnCreated() {
  // Makes the instance available before any scene-loaded callback; OnSceneLoaded claims it again
  // later.
  UIMInstance = this;
  gm = object().FindInAncestors<GameManager>();
  // Overrides whatever value the scene gave the field, so a newly created UIManager opens the
  // calendar at its first main menu.
  ShowDailyReward = true;
}

void UIManager::OnEnabled() {
  // While this is enabled, each scene load leads to OnSceneLoaded and so to the main menu.
  sceneLoadedToken_ = engine().SubscribeSceneLoaded(*this, [this] { OnSceneLoaded(); });
}

void UIManager::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

// Claims the instance last, so that after every load it names the surviving screen flow and not
// a level's copy that is being removed.
void UIManager::OnSceneLoaded() {
  SceneObject* ball = engine().FindWithTag("Player");
  // Looked up again per load because the ball belongs to the scene. Without a ball this is null,
  // which OnStartGameUI allows for.
  bcs = ball ? ball->Find<BallController>() : nullptr;
  OnStartMainMenuUI();
  UIMInstance = this;
}

// Read from the store on each call, so a level index written elsewhere is picked up at once.
int32_t UIManager::CurrentIndex() const { return engine().prefs().GetInt(keys::CurrentIndex); }

void UIManager::OnStartMainMenuUI() {
  // Cleared after one showing, so later loads reach the menu without opening the calendar again.
  // DailyRewards has to sit on this same object.
  if (ShowDailyReward) {
    Ref<DailyRewards>(object().Find<DailyRewards>())->ShowCalendar();
    ShowDailyReward = false;
  }
  HapticsManager::PlayLightImpact(engine());
  engine().time().SetTimeScale(1.0f);
  SetPanels(*this, kMainMenu);
}

void UIManager::OnReloadStartMainMenuUI() {
  HapticsManager::PlayLightImpact(engine());
  // The panels change in two steps around the load request: side screens off and menu on first,
  // play panels off last. The shop panel keeps its state throughout.
  SetPanels(*this, kSideScreensOff);
  MainMenuUI->SetActive(true);
  engine().RequestLoad(CurrentIndex());
  engine().time().SetTimeScale(1.0f);
  SetPanels(*this, kPlayScreensOff);
}

void UIManager::OnStartGameUI() {
  PreferenceStore& prefs = engine().prefs();
  // The snapshots must be taken before the attempt can change the totals, since GameOverAndEnded
  // restores exactly these values.
  gm->CoinsAtLevelStart = prefs.GetInt(keys::Coins);
  gm->KeysAtLevelStart = prefs.GetInt(keys::Keys);
  HapticsManager::PlayLightImpact(engine());
  engine().time().SetTimeScale(1.0f);
  // The camera starts now, while StartGame follows only when StartGameDelay has finished its wait.
  gm->StartGameCamera = true;
  if (bcs) bcs->PlayerAlive();  // a scene without a ball still starts
  StartRoutine(StartGameDelay());
  SetPanels(*this, kPlaying);
  engine().Service<TweenSystem>().PlayById("KeyLocalMove");
}

// Gives the start camera time to swing round before the finger takes over.
Routine UIManager::StartGameDelay() {
  co_await WaitSeconds{2.5f};
  gm->StartGame = true;
}

void UIManager::OnPause() {
  HapticsManager::PlayLightImpact(engine());
  // Stops scaled time until OnUnPause sets it back to 1. The shop, customize and settings screens
  // stop it in the same way.
  engine().time().SetTimeScale(0.0f);
  SetPanels(*this, kPaused);
}

void UIManager::OnUnPause() {
  HapticsManager::PlayLightImpact(engine());
  engine().time().SetTimeScale(1.0f);
  SetPanels(*this, kPlaying);
}

void UIManager::OpenShop() {
  HapticsManager::PlayLightImpact(engine());
  engine().time().SetTimeScale(0.0f);
  SetPanels(*this, kShop);
}

void UIManager::OpenCustomize() {
  HapticsManager::PlayLightImpact(engine());
  engine().time().SetTimeScale(0.0f);
  SetPanels(*this, kCustomize);
}

void UIManager::OpenSettings() {
  HapticsManager::PlayLightImpact(engine());
  engine().time().SetTimeScale(0.0f);
  SetPanels(*this, kSettings);
}

void UIManager::CloseAndGoToMenu() {
  HapticsManager::PlayLightImpact(engine());
  // The menu reached from a side screen stays at time scale 0; OnStartGameUI sets it to 1 when
  // play begins.
  engine().time().SetTimeScale(0.0f);
  SetPanels(*this, kMenuOnly);
}

// A stored index of 7 loads 8. The saturating add keeps the largest index where it is instead of
// overflowing.
void UIManager::VideoLevelSkip() { engine().RequestLoad(progress::SaturatingAdd(CurrentIndex(), 1)); }

// The panels come first: the collection sits on the level-complete panel, hidden until now.
void UIManager::OnLevelCompleted() {
  SetPanels(*this, kLevelComplete);
  // Sets the collection ready to run for this completion; a panel set without one is simply passed
  // over.
  if (auto* collection = object().FindInChildren<CollectionEffect>()) collection->CanCollect = true;
}

void UIManager::LoadNextLevel() {
  HapticsManager::PlaySelection(engine());
  // The menu is shown along with the load request, and OnSceneLoaded applies the full main-menu
  // row once the new scene is in.
  SetPanels(*this, kLeavingLevel);
  engine().RequestLoad(progress::SaturatingAdd(CurrentIndex(), 1));
}

void UIManager::On5xClaim() { LoadNextLevel(); }

void UIManager::PreGameOver() { SetPanels(*this, kEndGame); }

void UIManager::PreGameOver_B_Continue() {
  // Neither the stored totals nor the snapshots change here. The next OnStartGameUI takes its
  // snapshots from the totals as they then stand, so coins kept now are also kept by a later game
  // over.
  HapticsManager::PlayLightImpact(engine());
  engine().RequestLoad(CurrentIndex());
}

// Takes back what the attempt collected: the stored totals return to the snapshots of the start.
void UIManager::GameOverAndEnded() {
  PreferenceStore& prefs = engine().prefs();
  // With 100 coins at the start and 130 stored now, the total goes back to 100. Anything else
  // written to these two totals since the start, gains or spending, is undone as well.
  prefs.SetInt(keys::Coins, gm->CoinsAtLevelStart);
  prefs.SetInt(keys::Keys, gm->KeysAtLevelStart);
  HapticsManager::PlayLightImpact(engine());
  engine().log().Info("actualgameover");
  engine().RequestLoad(CurrentIndex());
  SetPanels(*this, kLeavingLevel);
}

void UIManager::PlayAgainFullReset() {
  engine().log().Info("game reset");
  HapticsManager::PlayHeavyImpact(engine());
  // Only the highest level is reset; this method leaves coins, keys and the other stored values
  // alone.
  engine().prefs().SetInt(keys::HighestIndex, 1);
  engine().RequestLoad(engine().prefs().GetInt(keys::HighestIndex));
}

void UIManager::Describe(Describer<UIManager>& d) {
  d.Doc("Switches the screens: panels, time scale and haptics of every transition; survives loads on the game root.")
      .ClassField("UIMInstance", &UIManager::UIMInstance, "the surviving screen flow")
      .Field("gm", &UIManager::gm, "the game manager on this object or an ancestor (looked up)")
      .Field("bcs", &UIManager::bcs, "the ball's controller (looked up at every load)")
      .Field("MainMenuUI", &UIManager::MainMenuUI, "main menu panel")
      .Field("InGameUI", &UIManager::InGameUI, "in-game display panel")
      .Field("PauseUI", &UIManager::PauseUI, "pause panel")
      .Field("completeLevelUI", &UIManager::completeLevelUI, "level-complete panel")
      .Field("EndGameUI", &UIManager::EndGameUI, "end-game panel: continue or end")
      .Field("ShopUI", &UIManager::ShopUI, "shop panel")
      .Field("CustomizeUI", &UIManager::CustomizeUI, "skins panel")
      .Field("SettingsUI", &UIManager::SettingsUI, "settings panel")
      .Field("EmptyCoinsUI", &UIManager::EmptyCoinsUI, "parent of the flying coin images")
      .Field("CoinCounterPosition", &UIManager::CoinCounterPosition, "where flying coin images head for")
      .Field("ShowDailyReward", &UIManager::ShowDailyReward, "the calendar opens at the next main menu")
      .Operation("OnStartMainMenuUI", &UIManager::OnStartMainMenuUI, "main menu at time scale 1")
      .Operation("OnReloadStartMainMenuUI", &UIManager::OnReloadStartMainMenuUI, "reload the level, coins kept")
      .Operation("OnStartGameUI", &UIManager::OnStartGameUI, "take the snapshots and start play")
      .Operation("OnPause", &UIManager::OnPause, "pause panel at time scale 0")
      .Operation("OnUnPause", &UIManager::OnUnPause, "back to play at time scale 1")
      .Operation("OpenShop", &UIManager::OpenShop, "shop at time scale 0")
      .Operation("OpenCustomize", &UIManager::OpenCustomize, "skins at time scale 0")
      .Operation("OpenSettings", &UIManager::OpenSettings, "settings at time scale 0")
      .Operation("CloseAndGoToMenu", &UIManager::CloseAndGoToMenu, "main menu alone at time scale 0")
      .Operation("VideoLevelSkip", &UIManager::VideoLevelSkip, "load \"CurrentIndex\" + 1")
      .Operation("OnLevelCompleted", &UIManager::OnLevelCompleted, "level-complete panel; its collection may run again")
      .Operation("LoadNextLevel", &UIManager::LoadNextLevel, "main menu and load \"CurrentIndex\" + 1")
      .Operation("On5xClaim", &UIManager::On5xClaim, "the same as LoadNextLevel")
      .Operation("PreGameOver", &UIManager::PreGameOver, "end-game panel")
      .Operation("PreGameOver_B_Continue", &UIManager::PreGameOver_B_Continue, "reload the level, coins kept")
      .Operation("GameOverAndEnded", &UIManager::GameOverAndEnded, "coins and keys back to the snapshots, reload")
      .Operation("PlayAgainFullReset", &UIManager::PlayAgainFullReset, "\"HighestIndex\" to 1 and load level 1");
}

}  // namespace rp
