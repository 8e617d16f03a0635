#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

// Where the calendar's "now" comes from: a base time (seconds) plus game time. Headless runs and
// tests keep the base fixed so every run sees the same days; a front end sets it from the
// wall clock.
class RewardClock : public EngineService {
 public:
  explicit RewardClock(Engine& engine) : engine_(engine) {}
  void SetBase(double seconds) { base_ = seconds; }
  double base() const { return base_; }
  double Now() const { return base_ + engine_.time().time(); }

 private:
  Engine& engine_;
  double base_ = 0.0;
};

// One day of the calendar as the designer configures it.
struct RewardDay {
  int32_t reward = 0;
  std::string image;  // the reward's picture, handed to the claim listener

  static void Describe(Describer<RewardDay>& d) {
    d.Field("reward", &RewardDay::reward, "value handed to the claim listener")
        .Field("image", &RewardDay::image, "picture of the reward, handed to the claim listener");
  }
};

enum class DayState { Claimed, Current, Claimable, Locked };

class RewardCalendar;

// A day's button on the calendar popup. Its background shows the day's state; the calendar sets
// it whenever the days change. So the state is not told by colour alone, the mark of the state
// shown (a tick, a glow, a lock; each may be left empty) is switched on and the others off.
class RewardDayButton : public Component {
 public:
  int32_t DayNumber = 1;
  Ref<Image> background;
  Ref<RewardCalendar> calendar;
  ObjectRef claimedMark, claimableMark, lockedMark;

  void Show(DayState state, const Color& look);
  DayState shownState() const { return shownState_; }

 private:
  DayState shownState_ = DayState::Locked;
};

// The daily-rewards calendar: days claimed one after the other, each once the waiting time since
// the previous claim has passed; after the last day a new round starts at day 1. Its record lives
// in the preference store under keys of its own.
class RewardCalendar : public Component {
 public:
  using ClaimListener = std::function<void(int32_t dayNumber, int32_t rewardValue, const std::string& rewardImage)>;

  static constexpr std::string_view kLastDayKey = "RewardCalendar.LastDay";
  static constexpr std::string_view kLastClaimTimeKey = "RewardCalendar.LastClaimTime";

  std::vector<RewardDay> days;
  float waitSeconds = 86400.0f;
  ObjectRef popup;
  Color claimedColor{0.55f, 0.55f, 0.55f, 1.0f};
  Color currentColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color claimableColor{1.0f, 0.85f, 0.2f, 1.0f};
  Color lockedColor{0.3f, 0.3f, 0.3f, 1.0f};

  // Brings the day buttons up to date and opens the popup.
  void ShowCalendar();
  void CloseCalendar();
  // Keeps only `listener`; an earlier one no longer hears of claims.
  void RegisterClickListener(ClaimListener listener);
  // Records the claim, then tells the listener. False (nothing recorded) unless the day is claimable.
  bool Claim(int32_t dayNumber);
  DayState StateOf(int32_t dayNumber) const;
  // Seconds until the next day can be claimed; 0 when one can be claimed now.
  double SecondsUntilNextClaim() const;
  // The popup's button of that day, once the calendar has been shown; null when there is none.
  const RewardDayButton* ButtonOf(int32_t dayNumber) const;

  // Raised with the day after each claim, once the listener has heard of it (for the look of it).
  Signal<int32_t> claimed;
  // Days claimed in the current round.
  int32_t ClaimedDays() const;

  static void Describe(Describer<RewardCalendar>& d);

 private:
  int32_t DayCount() const { return static_cast<int32_t>(days.size()); }
  int32_t StoredLastDay() const;
  bool WaitIsOver() const;
  const Color& LookOf(DayState state) const;
  void Prepare();
  void CollectButtons(SceneObject& below);
  void AddButton(RewardDayButton& button);
  void Refresh();

  ClaimListener listener_;
  std::vector<Ref<RewardDayButton>> buttons_;
  bool prepared_ = false;
};

// Says on a text label how long until the calendar's next day can be claimed, as "Next reward in
// 5:04:03", or `readyText` while a day can be claimed. The text changes once a second at most.
class RewardCountdown : public Component {
 public:
  Ref<RewardCalendar> calendar;
  std::string prefix = "Next reward in ";
  std::string readyText = "Tap today's reward to claim it";

  void OnCreated() override;
  void OnFrame() override;

  static void Describe(Describer<RewardCountdown>& d);

 private:
  Ref<TextLabel> label_;
  int64_t shownSeconds_ = -1;
};

}  // namespace rp
