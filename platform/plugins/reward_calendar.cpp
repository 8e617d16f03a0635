/*
 * Keeps a round of daily rewards as two integers in the preference store, the last claimed day and
 * the time of that claim, and works out each day's state from them and the reward clock when
 * asked. ShowCalendar gathers the buttons below the popup on its first call and paints them; Claim
 * writes both integers, repaints, and only then tells the listener and raises the signal.
 * RewardCountdown asks the calendar for the remaining time every frame and rewrites its label when
 * the whole seconds change.
 */
#include "platform/plugins/reward_calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/prefs/preference_store.h"

namespace rp {
namespace {

// The store holds 32-bit integers: whole seconds, clamped so a far-off clock cannot wrap around.
int32_t StoredSeconds(double seconds) {
  // A double holds both limits exactly, so the clamped value fits the cast. Flooring can end a
  // wait up to a second early: a claim at 100.9 is stored as 100.
  constexpr double lowest = std::numeric_limits<int32_t>::min();
  constexpr double highest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::floor(seconds), lowest, highest));
}

}  // namespace

void RewardDayButton::Show(DayState state, const Color& look) {
  background->color = look;
  shownState_ = state;
  // Current has no mark of its own, so in that state all three go off.
  const auto mark = [](ObjectRef& object, bool on) {
    if (!object.IsMissing()) object->SetActive(on);
  };
  mark(claimedMark, state == DayState::Claimed);
  mark(claimableMark, state == DayState::Claimable);
  mark(lockedMark, state == DayState::Locked);
}

void RewardCalendar::ShowCalendar() {
  Prepare();
  Refresh();
  popup->SetActive(true);
}

void RewardCalendar::CloseCalendar() { popup->SetActive(false); }

void RewardCalendar::RegisterClickListener(ClaimListener listener) { listener_ = std::move(listener); }

bool RewardCalendar::Claim(int32_t dayNumber) {
  // Claimable also implies 1 <= dayNumber <= DayCount(), which the index into days below relies
  // on.
  if (StateOf(dayNumber) != DayState::Claimable) return false;
  PreferenceStore& prefs = engine().prefs();
  // Both values must be written before Refresh, which reads them back through StateOf. Claiming
  // day 1 after a full round overwrites the last day and so starts the new round.
  prefs.SetInt(kLastDayKey, dayNumber);
  prefs.SetInt(kLastClaimTimeKey, StoredSeconds(engine().Service<RewardClock>().Now()));
  Refresh();
  const RewardDay day = days[dayNumber - 1];
  if (listener_) listener_(dayNumber, day.reward, day.image);
  claimed.Raise(dayNumber);
  return true;
}

// With 3 days claimed, days 1 to 3 are Claimed, day 4 is Current until the wait ends and Claimable
// after it, and day 5 onwards is Locked.
DayState RewardCalendar::StateOf(int32_t dayNumber) const {
  if (dayNumber < 1 || dayNumber > DayCount()) return DayState::Locked;
  const int32_t claimed = ClaimedDays();
  if (dayNumber <= claimed) return DayState::Claimed;
  if (dayNumber > claimed + 1) return DayState::Locked;
  return WaitIsOver() ? DayState::Claimable : DayState::Current;
}

int32_t RewardCalendar::ClaimedDays() const {
  const int32_t last = StoredLastDay();
  // A finished round stays fully claimed until the wait is over, then counts as 0 without touching
  // the store: with 7 days the record still says 7 until day 1 is claimed.
  if (last == DayCount() && WaitIsOver()) return 0;
  return last;
}

// A stored day outside the calendar (a hand-edited file, a calendar made shorter) is brought into it.
int32_t RewardCalendar::StoredLastDay() const {
  return std::clamp(engine().prefs().GetInt(kLastDayKey), 0, DayCount());
}

bool RewardCalendar::WaitIsOver() const {
  // Without a claim there is no time to wait from. This must ask StoredLastDay, because
  // ClaimedDays itself calls WaitIsOver and the two would recurse.
  if (StoredLastDay() == 0) return true;
  const double since = engine().Service<RewardClock>().Now() - engine().prefs().GetInt(kLastClaimTimeKey);
  return since >= waitSeconds;
}

double RewardCalendar::SecondsUntilNextClaim() const {
  if (WaitIsOver()) return 0.0;
  const double since = engine().Service<RewardClock>().Now() - engine().prefs().GetInt(kLastClaimTimeKey);
  return std::max(0.0, waitSeconds - since);
}

// If two buttons name the same day, the first one collected is returned.
const RewardDayButton* RewardCalendar::ButtonOf(int32_t dayNumber) const {
  for (const Ref<RewardDayButton>& button : buttons_) {
    if (button.get() && button->DayNumber == dayNumber) return button.get();
  }
  return nullptr;
}

const Color& RewardCalendar::LookOf(DayState state) const {
  switch (state) {
    case DayState::Claimed: return claimedColor;
    case DayState::Current: return currentColor;
    case DayState::Claimable: return claimableColor;
    case DayState::Locked: break;
  }
  return lockedColor;
}

void RewardCalendar::Prepare() {
  // Collecting twice would list each button twice, so buttons put below the popup after the first
  // showing are not picked up.
  if (prepared_) return;
  CollectButtons(*popup);
  prepared_ = true;
}

// Walks the popup and everything below it depth first, without asking whether an object is active,
// so buttons on switched-off objects are found too.
void RewardCalendar::CollectButtons(SceneObject& below) {
  for (const auto& component : below.components()) {
    if (auto* button = dynamic_cast<RewardDayButton*>(component.get())) AddButton(*button);
  }
  for (const Transform* child : below.transform().children()) CollectButtons(child->object());
}

void RewardCalendar::AddButton(RewardDayButton& button) {
  auto warn = [&](const std::string& what) {
    engine().log().Warning("RewardCalendar at " + object().Path() + ": day button " + button.object().Path() + what);
  };
  // Show writes through background unchecked, so a button without one must not enter the list.
  if (button.background.IsMissing()) {
    warn(" has no background image; it is left out");
    return;
  }
  // Such a button is still listed: StateOf answers Locked for days outside the calendar.
  if (button.DayNumber < 1 || button.DayNumber > DayCount()) {
    warn(" names day " + std::to_string(button.DayNumber) + ", but the calendar has " + std::to_string(DayCount()) +
         " days; it stays locked");
  }
  button.calendar = this;
  buttons_.push_back(button);
}

void RewardCalendar::Refresh() {
  for (const Ref<RewardDayButton>& button : buttons_) {
    const DayState state = StateOf(button->DayNumber);
    button->Show(state, LookOf(state));
  }
}

void RewardCalendar::Describe(Describer<RewardCalendar>& d) {
  d.Doc(
       "Daily-rewards calendar: days claimed in turn, each after waitSeconds; its record stays in the preference "
       "store.")
      .Field("days", &RewardCalendar::days, "the days in order, day 1 first")
      .Field("waitSeconds", &RewardCalendar::waitSeconds, "time between two claims")
      .Field("popup", &RewardCalendar::popup, "the popup panel; its day buttons are found below it")
      .Field("claimedColor", &RewardCalendar::claimedColor, "day background once claimed")
      .Field("currentColor", &RewardCalendar::currentColor, "day background while its wait runs")
      .Field("claimableColor", &RewardCalendar::claimableColor, "day background while it can be claimed")
      .Field("lockedColor", &RewardCalendar::lockedColor, "day background of later days")
      .Operation("ShowCalendar", &RewardCalendar::ShowCalendar, "bring the days up to date and open the popup")
      .Operation("CloseCalendar", &RewardCalendar::CloseCalendar, "close the popup");
}

void RewardCountdown::OnCreated() {
  label_ = object().Find<TextLabel>();
  if (label_.IsMissing()) LogError("RewardCountdown needs a TextLabel on its object; nothing is shown");
  if (calendar.IsMissing()) LogError("RewardCountdown.calendar is empty; nothing is shown");
}

void RewardCountdown::OnFrame() {
  if (label_.IsMissing() || calendar.IsMissing()) return;
  // Rounded up, so 0.2 seconds left still reads as 1 and the ready text waits until nothing is
  // left.
  const auto seconds = static_cast<int64_t>(std::ceil(calendar->SecondsUntilNextClaim()));
  // The initial -1 never equals a real count, so the first frame always writes the label. A
  // changed prefix or readyText shows only once the count changes.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (seconds <= 0) {
    label_->text.assign(readyText);
    return;
  }
  char clock[32];
  // Hours are not wrapped into days: 18243 seconds gives 5:04:03, and 90000 gives 25:00:00.
  std::snprintf(clock, sizeof clock, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  label_->text.assign(prefix).append(clock);
}

void RewardCountdown::Describe(Describer<RewardCountdown>& d) {
  d.Doc("Shows on its text label the time until the calendar's next claim.")
      .Field("calendar", &RewardCountdown::calendar, "the calendar counted down")
      .Field("prefix", &RewardCountdown::prefix, "text before the hours, minutes and seconds")
      .Field("readyText", &RewardCountdown::readyText, "text while a day can be claimed");
}

}  // namespace rp
