/*
 * Links the daily-rewards calendar to the stored coin total. The calendar reference is settled on
 * creation and the click listener added at the first frame. After that, a tap on a claimable day
 * asks the calendar to claim it, and the listener adds the value the calendar reports to the
 * stored coins.
 */
#include "screens/daily_rewards.h"

#include "feedback/haptics_manager.h"
#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"

namespace rp {

void DailyRewards::OnCreated() {
  // A calendar already assigned is kept; the search below this object runs only when the reference
  // is missing.
  if (calendar.IsMissing()) calendar = object().FindInChildren<RewardCalendar>(true);
}

void DailyRewards::OnFirstFrame() {
  // This relies on OnCreated having settled the calendar reference. Only the value matters to the
  // handler, which ignores the day and the image.
  calendar->RegisterClickListener(
      [self = Ref<DailyRewards>(this)](int32_t day, int32_t value, const std::string& image) {
        self->CalendarButtonClicked(day, value, image);
      });
}

void DailyRewards::ShowCalendar() { calendar->ShowCalendar(); }

// Goes straight to the store: the coin counter shows the stored total, and the game manager's
// in-memory total catches up at its next write.
void DailyRewards::CalendarButtonClicked(int32_t /*DayNumber*/, int32_t RewardValue,
                                         const std::string& /*RewardSpriteImage*/) {
  // RewardValue is a change, not a new total: with 120 coins stored, a reward of 50 leaves 170.
  progress::StoredWrite(*this, keys::Coins, RewardValue);
}

void DailyRewards::Describe(Describer<DailyRewards>& d) {
  d.Doc("Opens the daily-rewards calendar and adds each claimed reward to the stored coins.")
      .Field("CoinReward", &DailyRewards::CoinReward, "not read: rewards come from the calendar's days")
      .Field("KeyReward", &DailyRewards::KeyReward, "not read: there is no key reward")
      .Field("calendar", &DailyRewards::calendar, "the calendar on this object or below (looked up)")
      .Operation("ShowCalendar", &DailyRewards::ShowCalendar, "open the calendar popup");
}

void DailyRewardDay::Tap() {
  // A day in any other state stops here, so the tap gives neither a haptic nor a claim.
  if (shownState() != DayState::Claimable) return;
  HapticsManager::PlaySelection(engine());
  calendar->Claim(DayNumber);
}

void DailyRewardDay::Describe(Describer<DailyRewardDay>& d) {
  d.Doc("A day of the calendar popup; a tap claims it while it shows the claimable look.")
      .Field("DayNumber", &DailyRewardDay::DayNumber, "the day it stands for, 1 first")
      .Field("background", &DailyRewardDay::background, "the image whose colour shows the day's state")
      .Field("calendar", &DailyRewardDay::calendar, "set by the calendar when it first opens")
      .Field("claimedMark", &DailyRewardDay::claimedMark, "shown once the day is claimed (a tick); may be empty")
      .Field("claimableMark", &DailyRewardDay::claimableMark, "shown while the day can be claimed; may be empty")
      .Field("lockedMark", &DailyRewardDay::lockedMark, "shown while the day is still to come; may be empty")
      .Operation("Tap", &DailyRewardDay::Tap, "claim the day if it shows as claimable");
}

}  // namespace rp
