// The road of the shipped game as a player takes it, headless: from a level's main menu through
// its chest and the level-complete screen's collection into the next level.
#include <gtest/gtest.h>

#include "tests/support/level_scripts.h"
#include "tests/support/shipped_run.h"

namespace rp {
namespace {

using testing::DumpedObject;
using testing::ShippedRun;

// The level played to its chest, and the reward collected once the level-complete screen is up.
std::string Road(int level, long collectAt) {
  return testing::WinningScript(level) + std::to_string(collectAt) + " press NextButton\n";
}

int Pref(const Json& dump, const char* key) { return dump["prefs"].value(key, 0); }

TEST(ShippedRoad, LevelOneFromItsMenuThroughItsChestAndTheCollectionIntoLevelTwo) {
  ShippedRun before, road;
  const Json atTheScreen = before.Play(Road(1, 1300), 1300);
  ASSERT_EQ(before.SoundFrames("Victory").size(), 1u);
  const Json* screen = DumpedObject(atTheScreen, "GameRoot/UI/CompleteLevelUI");
  ASSERT_TRUE(screen && (*screen)["active"].get<bool>()) << "the level-complete screen is up before the collection";
  const int earned = Pref(atTheScreen, "Coins");
  int coinsTaken = 0;
  for (const Json& line : before.Events("log")) coinsTaken += line["text"] == "coin bye";
  EXPECT_GT(coinsTaken, 0);
  // Each coin taken: one from its own pickup and one from each of the five images sent to the
  // counter; near misses send one more image each.
  EXPECT_GE(earned, 6 * coinsTaken);

  const Json after = road.Play(Road(1, 1300), 1500);
  EXPECT_EQ(after["scene"]["name"], "Level 2");
  EXPECT_EQ(Pref(after, "CurrentIndex"), 2);
  EXPECT_EQ(Pref(after, "HighestIndex"), 2);
  // The reward of a level up to 20: 20 images worth 4 at once and 1 more each on arrival.
  EXPECT_EQ(Pref(after, "Coins"), earned + 100);
  EXPECT_EQ(Pref(after, "Keys"), 1) << "the key was caught on the way";
  EXPECT_TRUE(road.Events("error").empty()) << road.EventText();
  for (const Json& line : road.Events("log")) EXPECT_EQ(line["level"], "info") << line.dump();
}

TEST(ShippedRoad, TheLastLevelLeadsToTheEnd) {
  ShippedRun road;
  const Json after = road.Play(Road(5, 2000), 2200, "5");
  EXPECT_EQ(after["scene"]["name"], "The End");
  EXPECT_EQ(Pref(after, "CurrentIndex"), 6);
  EXPECT_GT(Pref(after, "Coins"), 100);
  EXPECT_TRUE(road.Events("error").empty()) << road.EventText();
  for (const Json& line : road.Events("log")) EXPECT_EQ(line["level"], "info") << line.dump();
  const Json* root = DumpedObject(after, "GameRoot");
  ASSERT_NE(root, nullptr);
  EXPECT_FALSE((*root)["active"].get<bool>()) << "The End switches the game off";
}

}  // namespace
}  // namespace rp
