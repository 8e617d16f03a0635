/*
 * Taps days of the reward calendar in a loaded game and checks what reaches the stored coins, the
 * in-memory total and the journal of haptics. A claim adds to the stored "Coins" alone, and a day
 * can be claimed only while it shows the claimable look.
 */
#include "screens/daily_rewards.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store.h"
#include "tests/support/screens_fixture.h"

namespace rp {
namespace {

using testing::ScreensGame;
using Lines = std::vector<std::string>;

// A game at the first main menu, with the calendar open and the claim listener registered.
struct CalendarOpen : ScreensGame {
  CalendarOpen() {
    EXPECT_TRUE(engine.LoadNow(1));
    // The frame runs before the journal is emptied, so entries from starting up are not taken for
    // the effect of a tap.
    Frames(1);
    journal.lines.clear();
  }
};

struct Reward {
  int32_t value;
  int32_t stored;
  int32_t expected;
};

// GoogleTest finds this by argument lookup and uses it to describe the parameter; without it a
// failure would show the raw bytes.
void PrintTo(const Reward& r, std::ostream* os) { *os << r.value << " onto " << r.stored; }

class ClaimedRewards : public ::testing::TestWithParam<Reward> {};

TEST_P(ClaimedRewards, AreAddedToTheStoredCoinsAsTheyCome) {
  const Reward& r = GetParam();
  CalendarOpen game;
  game.engine.prefs().SetInt("Coins", r.stored);
  // Both totals start equal, so a claim of 25 onto 100 must leave 125 in the store and 100 here.
  GameManager::Coins = r.stored;
  game.calendar().days[0].reward = r.value;
  game.day(1).Tap();
  EXPECT_EQ(game.engine.prefs().GetInt("Coins"), r.expected);
  EXPECT_EQ(GameManager::Coins, r.stored) << "the in-memory total is not touched";
}

// Negative rewards are added like any other and the sum is not held at zero: -150 onto 100 gives
// -50.
INSTANTIATE_TEST_SUITE_P(DailyRewards, ClaimedRewards,
                         ::testing::Values(Reward{25, 100, 125}, Reward{0, 100, 100}, Reward{-40, 100, 60},
                                           Reward{-150, 100, -50}, Reward{25, 0, 25}));

TEST(DailyRewards, AbsentCoinsCountAsZero) {
  CalendarOpen game;
  game.day(1).Tap();
  EXPECT_EQ(game.engine.prefs().GetInt("Coins"), 25);
}

TEST(DailyRewards, OnlyADayShowingTheClaimableLookIsClaimedWithASelectionHaptic) {
  CalendarOpen game;
  PreferenceStore& prefs = game.engine.prefs();
  game.day(2).Tap();
  EXPECT_TRUE(game.journal.lines.empty()) << "a locked day does nothing";
  game.day(1).Tap();
  EXPECT_EQ(game.journal.lines, Lines{"haptic Selection @1"});
  EXPECT_EQ(prefs.GetInt("Coins"), 25);

  game.journal.lines.clear();
  game.day(1).Tap();
  game.day(2).Tap();
  EXPECT_TRUE(game.journal.lines.empty()) << "claimed, and waiting";

  // Moves the clock on by the wait without redrawing the calendar; the look changes only with
  // ShowCalendar below.
  game.engine.Service<RewardClock>().SetBase(testing::kCalendarWait);
  game.day(2).Tap();
  EXPECT_TRUE(game.journal.lines.empty()) << "still shows the waiting look until the calendar is shown again";
  game.engine.FindFirst<DailyRewards>()->ShowCalendar();
  game.day(2).Tap();
  EXPECT_EQ(game.journal.lines, Lines{"haptic Selection @1"});
  // Day 1's 25 plus day 2's 50.
  EXPECT_EQ(prefs.GetInt("Coins"), 75);
}

TEST(DailyRewards, ALaterRegistrationTakesOverTheClaims) {
  CalendarOpen game;
  game.engine.prefs().SetInt("Coins", 100);
  auto& later = game.engine.CreateObject("OtherRewards").AddComponent<DailyRewards>();
  later.calendar = game.calendar();
  // Gives the new component a frame to register. If both listeners answered, the 100 would grow to
  // 150.
  game.Frames(1);
  game.day(1).Tap();
  EXPECT_EQ(game.engine.prefs().GetInt("Coins"), 125) << "one listener, not two";
}

}  // namespace
}  // namespace rp
