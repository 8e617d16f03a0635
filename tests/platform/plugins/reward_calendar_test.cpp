/*
 * Drives a reward calendar through claims and a clock set by hand, and checks its states, popup
 * buttons, countdown, listener and the record it keeps in the preference store. The Calendar
 * fixture builds the objects in code; At moves the clock, States asks the calendar what holds now,
 * and Shown reads what the buttons last displayed. The two strings can differ once time has passed
 * without a new showing. Stored preferences must be given at construction, where they enter the
 * engine before the calendar exists.
 */
#include "platform/plugins/reward_calendar.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store.h"
#include "platform/ui/widgets.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

constexpr float kWait = 100.0f;

// A calendar of three days (10, 20, 30) on an object of its own, its popup holding one button per
// day, each made of code (no scene file).
struct Calendar {
  explicit Calendar(PreferenceStore prefs = {}) {
    engine.SetPrefs(std::move(prefs));
    SceneObject& root = engine.CreateObject("Calendar");
    SceneObject& popupObject = engine.CreateObject("Popup", &root);
    popupObject.SetActive(false);
    calendar = &root.AddComponent<RewardCalendar>();
    calendar->popup = popupObject;
    calendar->waitSeconds = kWait;
    for (int day = 1; day <= 3; ++day) {
      calendar->days.push_back({10 * day, "day" + std::to_string(day)});
      AddButton(day);
    }
  }
  // Buttons are kept in order of creation, so Shown gives a letter per button and not per day;
  // tests add more, even for a day that already has one or does not exist.
  RewardDayButton& AddButton(int day) {
    SceneObject& object = engine.CreateObject("Day" + std::to_string(day), calendar->popup.get());
    auto& button = object.AddComponent<RewardDayButton>();
    button.DayNumber = day;
    button.background = object.AddComponent<Image>();
    buttons.push_back(&button);
    return button;
  }
  // One letter per day: C claimed, W current (waiting), A claimable, L locked.
  std::string States() const {
    std::string out;
    for (int day = 1; day <= 3; ++day) out += Letter(calendar->StateOf(day));
    return out;
  }
  std::string Shown() const {
    std::string out;
    for (const RewardDayButton* b : buttons) out += Letter(b->shownState());
    return out;
  }
  static char Letter(DayState state) {
    switch (state) {
      case DayState::Claimed: return 'C';
      case DayState::Current: return 'W';
      case DayState::Claimable: return 'A';
      case DayState::Locked: break;
    }
    return 'L';
  }
  void At(double seconds) { engine.Service<RewardClock>().SetBase(seconds); }

  Engine engine;
  RewardCalendar* calendar;
  std::vector<RewardDayButton*> buttons;
};

TEST(RewardCalendar, DaysAreClaimedInTurnOncePerWaitAndStartOverAfterTheLast) {
  Calendar c;
  EXPECT_EQ(c.States(), "ALL");
  EXPECT_FALSE(c.calendar->Claim(2));
  EXPECT_TRUE(c.calendar->Claim(1));
  EXPECT_EQ(c.States(), "CWL");
  EXPECT_FALSE(c.calendar->Claim(2)) << "the wait has only begun";
  // At 99 seconds the wait still runs; at exactly 100 it is over. The next claim starts a new wait
  // from its own time, so day 3 can be claimed at 200.
  c.At(kWait - 1);
  EXPECT_EQ(c.States(), "CWL");
  c.At(kWait);
  EXPECT_EQ(c.States(), "CAL");
  EXPECT_TRUE(c.calendar->Claim(2));
  c.At(2 * kWait);
  EXPECT_TRUE(c.calendar->Claim(3));
  // With the last day claimed there is no next day to wait on, so no W shows; day 1 opens again
  // once the wait from this claim is over, at 300.
  EXPECT_EQ(c.States(), "CCC");
  c.At(3 * kWait);
  EXPECT_EQ(c.States(), "ALL") << "a new round";
  EXPECT_TRUE(c.calendar->Claim(1));
  EXPECT_EQ(c.States(), "CWL");
  EXPECT_FALSE(c.calendar->Claim(0));
  EXPECT_FALSE(c.calendar->Claim(4));
}

TEST(RewardCalendar, ShowingOpensThePopupAndButtonsFollowEveryClaim) {
  Calendar c;
  c.calendar->ShowCalendar();
  EXPECT_TRUE(c.calendar->popup->activeSelf());
  EXPECT_EQ(c.Shown(), "ALL");
  EXPECT_EQ(c.buttons[0]->background->color, c.calendar->claimableColor);
  EXPECT_EQ(c.buttons[1]->calendar.get(), c.calendar);
  c.calendar->Claim(1);
  EXPECT_EQ(c.Shown(), "CWL");
  EXPECT_EQ(c.buttons[0]->background->color, c.calendar->claimedColor);
  EXPECT_EQ(c.buttons[1]->background->color, c.calendar->currentColor);
  EXPECT_EQ(c.buttons[2]->background->color, c.calendar->lockedColor);
  c.At(kWait);
  EXPECT_EQ(c.Shown(), "CWL") << "the look changes when the calendar is shown again";
  c.calendar->CloseCalendar();
  EXPECT_FALSE(c.calendar->popup->activeSelf());
  c.calendar->ShowCalendar();
  EXPECT_EQ(c.Shown(), "CAL");
}

TEST(RewardCalendar, EachDayShowsTheMarkOfItsStateSoColourIsNotAllThatTellsIt) {
  Calendar c;
  struct Marks {
    SceneObject *claimed, *claimable, *locked;
  };
  std::vector<Marks> marks;
  for (RewardDayButton* button : c.buttons) {
    Marks m{&c.engine.CreateObject("Tick", &button->object()), &c.engine.CreateObject("Glow", &button->object()),
            &c.engine.CreateObject("Lock", &button->object())};
    button->claimedMark = *m.claimed;
    button->claimableMark = *m.claimable;
    button->lockedMark = *m.locked;
    marks.push_back(m);
  }
  // One letter per day for the mark that is on: C tick, A glow, L lock, - none; ? for more than one.
  const auto shownMarks = [&] {
    std::string out;
    for (const Marks& m : marks) {
      // The flags add up as 0 or 1, so two marks lit at once are caught instead of the first
      // hiding the second.
      const int on = m.claimed->activeSelf() + m.claimable->activeSelf() + m.locked->activeSelf();
      out += on > 1                      ? '?'
             : m.claimed->activeSelf()   ? 'C'
             : m.claimable->activeSelf() ? 'A'
             : m.locked->activeSelf()    ? 'L'
                                         : '-';
    }
    return out;
  };
  c.calendar->ShowCalendar();
  EXPECT_EQ(shownMarks(), "ALL");
  c.calendar->Claim(1);
  EXPECT_EQ(shownMarks(), "C-L") << "a day whose wait runs shows no mark of its own";
  // Day 3's lock is already lit and the button lets go of it here, so the next showing cannot
  // reach it; the final L is that object left as it was.
  c.buttons[2]->lockedMark = nullptr;
  c.At(kWait);
  c.calendar->ShowCalendar();
  EXPECT_EQ(shownMarks(), "CAL") << "an empty mark is left alone";
}

TEST(RewardCalendar, TheCountdownSaysHowLongUntilTheNextClaim) {
  Calendar c;
  SceneObject& text = c.engine.CreateObject("Countdown");
  TextLabel& label = text.AddComponent<TextLabel>();
  auto& countdown = text.AddComponent<RewardCountdown>();
  countdown.calendar = c.calendar;
  // The hooks are called by hand, so no frame runs and game time adds nothing to the clock that At
  // sets.
  countdown.OnCreated();
  countdown.OnFrame();
  EXPECT_EQ(label.text, countdown.readyText);
  c.calendar->Claim(1);
  // The wait is read at display time, so changing it after the claim counts: 10862 seconds are
  // 3:01:02. At 10801.5 there are 60.5 left, shown as 61, or 0:01:01.
  c.calendar->waitSeconds = 3 * 3600 + 62;
  countdown.OnFrame();
  EXPECT_EQ(label.text, "Next reward in 3:01:02");
  c.At(3 * 3600 + 1.5);
  countdown.OnFrame();
  EXPECT_EQ(label.text, "Next reward in 0:01:01") << "whole seconds, rounded up";
  c.At(3 * 3600 + 62);
  countdown.OnFrame();
  EXPECT_EQ(label.text, countdown.readyText);
}

TEST(RewardCalendar, ACountdownWithoutItsLabelOrCalendarIsReported) {
  Engine engine;
  testing::LogCapture log(engine.log());
  SceneObject& text = engine.CreateObject("Countdown");
  text.AddComponent<RewardCountdown>().OnFrame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Countdown: RewardCountdown needs a TextLabel"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Countdown: RewardCountdown.calendar is empty"));
}

TEST(RewardCalendar, OnlyTheLastListenerHearsAndOnlyAfterTheClaimIsRecorded) {
  Calendar c;
  std::vector<std::string> heard;
  c.calendar->RegisterClickListener([&](int32_t, int32_t, const std::string&) { heard.push_back("first"); });
  c.calendar->RegisterClickListener([&](int32_t day, int32_t value, const std::string& image) {
    heard.push_back(std::to_string(day) + " " + std::to_string(value) + " " + image);
    EXPECT_EQ(c.calendar->StateOf(day), DayState::Claimed);
    EXPECT_EQ(c.engine.prefs().GetInt(RewardCalendar::kLastDayKey), day);
  });
  c.calendar->Claim(1);
  // Refused, as the wait from day 1 is still running, so the listener hears nothing.
  c.calendar->Claim(2);
  c.At(kWait);
  c.calendar->Claim(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"1 10 day1", "2 20 day2"}));
}

TEST(RewardCalendar, TheRecordLivesInTheStoreUnderItsOwnKeys) {
  Calendar first;
  first.At(5000);
  // Takes the clock past 5000 by a fraction of a second, which the stored claim time drops.
  first.engine.RunFrame(0.75f);
  first.calendar->Claim(1);
  const PreferenceStore::Map stored = first.engine.prefs().Entries();
  EXPECT_EQ(stored, (PreferenceStore::Map{{"RewardCalendar.LastClaimTime", 5000}, {"RewardCalendar.LastDay", 1}}))
      << "base time plus game time, in whole seconds";

  // The entries are copied into a fresh store to stand for a later run; the wait counts on from
  // the stored time, so it ends at 5100 there.
  PreferenceStore prefs;
  for (const auto& [key, value] : stored) prefs.SetInt(key, value);
  Calendar later(std::move(prefs));
  later.At(5000 + kWait - 1);
  EXPECT_EQ(later.States(), "CWL");
  later.At(5000 + kWait);
  EXPECT_EQ(later.States(), "CAL");
}

struct BadRecord {
  int32_t lastDay;
  std::string states;
};

// Lets gtest print the damaged value in test output, where it would otherwise dump the raw bytes
// of the struct.
void PrintTo(const BadRecord& r, std::ostream* os) { *os << "LastDay " << r.lastDay; }

class DamagedRecord : public ::testing::TestWithParam<BadRecord> {};

TEST_P(DamagedRecord, IsBroughtIntoTheCalendar) {
  PreferenceStore prefs;
  prefs.SetInt(RewardCalendar::kLastDayKey, GetParam().lastDay);
  // The clock also stands at 0, so a wait has just begun: day 2 gives two claimed days and a
  // running wait, CCW. A day of 99 is held to the last one, CCC, and -4 reads as nothing claimed,
  // which leaves no wait, ALL.
  prefs.SetInt(RewardCalendar::kLastClaimTimeKey, 0);
  Calendar c(std::move(prefs));
  EXPECT_EQ(c.States(), GetParam().states);
}

INSTANTIATE_TEST_SUITE_P(RewardCalendar, DamagedRecord,
                         ::testing::Values(BadRecord{99, "CCC"}, BadRecord{-4, "ALL"}, BadRecord{2, "CCW"}));

TEST(RewardCalendar, BadButtonsAreNamedAndNeverClaimed) {
  Calendar c;
  testing::LogCapture log(c.engine.log());
  RewardDayButton& tooLate = c.AddButton(7);
  RewardDayButton& bare = c.AddButton(2);
  // This button names a valid day, so it is the missing image alone that gets it left out.
  bare.background.Reset();
  c.calendar->ShowCalendar();
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "day button Calendar/Popup/Day7 names day 7, but the calendar has 3 days"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "day button Calendar/Popup/Day2 has no background image"));
  EXPECT_EQ(tooLate.shownState(), DayState::Locked);
  EXPECT_EQ(tooLate.background->color, c.calendar->lockedColor);
  EXPECT_TRUE(bare.calendar.IsMissing()) << "left out";
}

TEST(RewardCalendar, AnEmptyCalendarHasNothingToClaim) {
  Calendar c;
  c.calendar->days.clear();
  c.calendar->ShowCalendar();
  // The buttons for days 1 to 3 are still there, but their days lie past the end of the empty list
  // and show as locked.
  EXPECT_EQ(c.Shown(), "LLL");
  EXPECT_FALSE(c.calendar->Claim(1));
  EXPECT_TRUE(c.engine.prefs().Entries().empty());
}

}  // namespace
}  // namespace rp
