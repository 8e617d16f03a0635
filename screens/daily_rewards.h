#pragma once

#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// The game's side of the daily-rewards calendar: opens it on request and turns a claimed reward
// into coins. Sits on the game root next to UIManager.
class DailyRewards : public Component {
 public:
  int32_t CoinReward = 0;
  int32_t KeyReward = 0;
  Ref<RewardCalendar> calendar;

  void OnCreated() override;
  void OnFirstFrame() override;

  void ShowCalendar();
  void CalendarButtonClicked(int32_t DayNumber, int32_t RewardValue, const std::string& RewardSpriteImage);

  static void Describe(Describer<DailyRewards>& d);
};

// A calendar day button that the player taps: only a day showing the claimable look is claimed,
// with a selection haptic first.
class DailyRewardDay : public RewardDayButton {
 public:
  void Tap();

  static void Describe(Describer<DailyRewardDay>& d);
};

}  // namespace rp
