#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/haptics/haptics.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/tween/tween.h"
#include "screens/daily_rewards.h"
#include "screens/pause_menu.h"
#include "screens/ui_manager.h"
#include "tests/support/level_fixture.h"

namespace rp::testing {

// One line per thing a player would notice, each with the time scale at that moment, so a test
// sees the order of haptics, log lines and panel changes and where the time scale changed.
struct Journal {
  const FrameTime* time = nullptr;
  std::vector<std::string> lines;

  void Note(std::string_view what) {
    std::ostringstream line;
    line << what << " @" << time->timeScale();
    lines.push_back(line.str());
  }
};

class RecordingHaptics : public HapticsOutput {
 public:
  explicit RecordingHaptics(Journal& journal) : journal_(journal) {}
  void Play(HapticPattern pattern, const HapticOptions&) override {
    journal_.Note("haptic " + std::string(HapticPatternName(pattern)));
  }

 private:
  Journal& journal_;
};

// Sits on a panel and notes when it is shown ("+Name") or hidden ("-Name").
class PanelProbe : public Component {
 public:
  explicit PanelProbe(Journal& journal) : journal_(journal) {}
  void OnEnabled() override { journal_.Note("+" + object().name()); }
  void OnDisabled() override { journal_.Note("-" + object().name()); }

 private:
  Journal& journal_;
};

inline constexpr const char* kPanelNames[] = {"MainMenuUI", "InGameUI", "PauseUI",     "completeLevelUI",
                                              "EndGameUI",  "ShopUI",   "CustomizeUI", "SettingsUI"};
inline constexpr int kCalendarDays = 3;
inline constexpr float kCalendarWait = 3600.0f;

// The screens on the game root as the shipped template lays them out: UIManager, DailyRewards
// and the calendar on the root, the panels below "Screens", the calendar's popup with one button
// per day, and the key icon's tween inside the in-game display.
inline void AddScreens(SceneObject& root, Journal& journal) {
  Engine& engine = root.engine();
  auto& ui = root.AddComponent<UIManager>();
  root.AddComponent<DailyRewards>();
  auto& calendar = root.AddComponent<RewardCalendar>();
  SceneObject& screens = engine.CreateObject("Screens", &root);
  ObjectRef* fields[] = {&ui.MainMenuUI, &ui.InGameUI, &ui.PauseUI,     &ui.completeLevelUI,
                         &ui.EndGameUI,  &ui.ShopUI,   &ui.CustomizeUI, &ui.SettingsUI};
  for (int i = 0; i < 8; ++i) {
    SceneObject& panel = engine.CreateObject(kPanelNames[i], &screens);
    panel.SetActive(false);
    panel.AddComponent<PanelProbe>(journal);
    *fields[i] = panel;
  }
  SceneObject& keyIcon = engine.CreateObject("KeyIcon", ui.InGameUI.get());
  keyIcon.AddComponent<Tween>().id = "KeyLocalMove";
  ui.EmptyCoinsUI = engine.CreateObject("EmptyCoinsUI", &screens);
  ui.CoinCounterPosition = engine.CreateObject("CoinCounterPosition", &screens);

  SceneObject& popup = engine.CreateObject("DailyRewardsPopup", &screens);
  popup.SetActive(false);
  calendar.popup = popup;
  calendar.waitSeconds = kCalendarWait;
  for (int day = 1; day <= kCalendarDays; ++day) {
    calendar.days.push_back({25 * day, "coins_" + std::to_string(25 * day)});
    SceneObject& object = engine.CreateObject("Day" + std::to_string(day), &popup);
    auto& button = object.AddComponent<DailyRewardDay>();
    button.DayNumber = day;
    button.background = object.AddComponent<Image>();
  }
}

// A game whose levels carry the screens, with haptics and the log going to the journal.
struct ScreensGame {
  explicit ScreensGame(int levels = 3, LevelOptions options = {})
      : game(levels, WithScreens(std::move(options), journal)) {
    journal.time = &engine.time();
    engine.haptics().SetOutput(std::make_unique<RecordingHaptics>(journal));
    engine.log().AddSink([this](LogLevel, std::string_view text) { journal.Note("log " + std::string(text)); });
    engine.sceneLoaded.Subscribe([this](const SceneInfo&, LoadMode) { ++loads; });
    UIManager::ResetClassFields();
    PauseMenu::ResetClassFields();
  }
  ~ScreensGame() {
    UIManager::ResetClassFields();
    PauseMenu::ResetClassFields();
  }

  // The screens go on first; a test's own extension then sees them.
  static LevelOptions WithScreens(LevelOptions options, Journal& journal) {
    options.extendRoot = [&journal, more = std::move(options.extendRoot)](SceneObject& root) {
      AddScreens(root, journal);
      if (more) more(root);
    };
    return options;
  }

  UIManager& ui() { return *UIManager::UIMInstance; }
  SceneObject& panel(std::string_view name) { return *engine.FindByPath("GameRoot/Screens/" + std::string(name)); }
  RewardCalendar& calendar() { return *engine.FindFirst<RewardCalendar>(); }
  DailyRewardDay& day(int number) {
    return *panel("DailyRewardsPopup/Day" + std::to_string(number)).Find<DailyRewardDay>();
  }
  void Frames(int n) { game.Frames(n); }

  Journal journal;
  Game game;
  Engine& engine = game.engine;
  int loads = 0;
};

}  // namespace rp::testing
