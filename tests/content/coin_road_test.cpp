#include <gtest/gtest.h>

#include "tests/support/shipped_run.h"

namespace rp {
namespace {

// Shipped level 1 played headless from its main menu: four coins taken, the level-complete
// screen brought up, the reward collected, and on into level 2.
const char* kCoinRoad = R"(1 press CloseButton
2 press PlayButton
160 down
400 up
401 call UIManager.OnLevelCompleted
430 press NextButton
)";

using testing::ShippedRun;

std::string CounterText(const Json& dump, const std::string& panel) {
  for (const auto& object : dump["objects"]) {
    if (object["path"] != "GameRoot/UI/" + panel + "/CoinCounter") continue;
    for (const auto& component : object["components"]) {
      if (component["type"] == "TextLabel") return component["fields"]["text"];
    }
  }
  return "no counter on " + panel;
}

TEST(CoinRoad, EveryCoinOfAPlayedLevelAndItsRewardAreCreditedAndShown) {
  ShippedRun first, run;
  const Json before = first.Play(kCoinRoad, 420);
  // Each coin: one from its own pickup and one from each of the five images flying to the counter.
  EXPECT_EQ(before["prefs"]["Coins"], 24);
  EXPECT_EQ(first.Events("log").size(), 4u) << "\"coin bye\" for each coin";
  EXPECT_EQ(CounterText(before, "CompleteLevelUI"), "24");

  const Json after = run.Play(kCoinRoad, 520);
  EXPECT_EQ(after["scene"]["index"], 2);
  // The reward of a level up to 20: 20 images worth 4 at once and 1 more on arrival.
  EXPECT_EQ(after["prefs"]["Coins"], 124);
  EXPECT_EQ(CounterText(after, "MainMenuUI"), "124");
  const std::vector<Json> sounds = run.Events("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["name"], "EndingCoinCollectionSFX");
  EXPECT_EQ(sounds[0]["frame"], 430);
  for (const Json& line : run.Events("log")) EXPECT_EQ(line["level"], "info") << line.dump();
}

TEST(CoinRoad, ADailyRewardShowsOnTheMenusCounterAtOnce) {
  ShippedRun run;
  const Json dump = run.Play("1 press Day1\n", 2);
  EXPECT_EQ(dump["prefs"]["Coins"], 25);
  EXPECT_EQ(CounterText(dump, "MainMenuUI"), "25");
}

}  // namespace
}  // namespace rp
