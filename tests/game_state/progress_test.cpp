#include "game_state/progress.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/prefs/preference_store.h"
#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Progress, SumsStopAtThe32BitLimitsInsteadOfWrapping) {
  struct Case {
    int32_t a, b, sum;
  };
  const Case cases[] = {
      {2, 3, 5},          {-7, 4, -3},          {kMax - 1, 1, kMax},  {kMax, 1, kMax},
      {kMax, kMax, kMax}, {kMax - 5, 10, kMax}, {kMin + 1, -1, kMin}, {kMin, -1, kMin},
      {kMin, kMin, kMin}, {kMax, kMin, -1},     {kMin, kMax, -1},     {0, kMin, kMin},
  };
  for (const Case& c : cases) EXPECT_EQ(progress::SaturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
}

// Each write rule on a total held near the limit: the total stops there, the in-memory total
// follows the store, and the error names the writer, the key and the values.
TEST(Progress, AWriteThatWouldPassTheLimitStopsThereAndIsLogged) {
  struct Case {
    const char* key;
    bool inMemory;
    int32_t stored, n, after;
    bool logged;
  };
  const Case cases[] = {
      {"Coins", true, kMax - 2, 2, kMax, false}, {"Coins", true, kMax - 2, 5, kMax, true},
      {"Coins", false, kMax, 4, kMax, true},     {"Keys", true, kMax, 1, kMax, true},
      {"Keys", false, kMin + 1, -3, kMin, true}, {"Coins", false, 10, -3, 7, false},
  };
  for (const Case& c : cases) {
    Game game;
    ASSERT_TRUE(game.engine.LoadNow(1));
    LogCapture log(game.engine.log());
    game.engine.prefs().SetInt(c.key, c.stored);
    int32_t total = 0;
    if (c.inMemory) {
      progress::InMemoryWrite(game.gm(), c.key, total, c.n);
      EXPECT_EQ(total, c.after) << c.key << " " << c.stored << " + " << c.n;
    } else {
      progress::StoredWrite(game.gm(), c.key, c.n);
    }
    EXPECT_EQ(game.engine.prefs().GetInt(c.key), c.after) << c.key << " " << c.stored << " + " << c.n;
    const std::string expected = "GameRoot: GameManager would take \"" + std::string(c.key) +
                                 "\" past the 32-bit limit (" + std::to_string(c.stored) + " + " + std::to_string(c.n) +
                                 "); it stays at " + std::to_string(c.after);
    EXPECT_EQ(log.Contains(LogLevel::Error, expected), c.logged) << expected;
    EXPECT_EQ(log.lines.size(), c.logged ? 1u : 0u);
  }
}

// An in-memory write adds to whatever the store holds by then: stored credits and a restore made
// since the in-memory total was loaded both stand.
TEST(Progress, AnInMemoryWriteNeverUndoesAStoredWriteOrARestore) {
  Game game;
  PreferenceStore& prefs = game.engine.prefs();
  prefs.SetInt("Coins", 50);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  ASSERT_EQ(GameManager::Coins, 50);
  progress::StoredWrite(game.gm(), "Coins", 7);
  progress::InMemoryWrite(game.gm(), "Coins", GameManager::Coins, 1);
  EXPECT_EQ(prefs.GetInt("Coins"), 58);
  EXPECT_EQ(GameManager::Coins, 58);
  prefs.SetInt("Coins", 50);  // a game over restores the snapshot
  progress::InMemoryWrite(game.gm(), "Coins", GameManager::Coins, 5);
  EXPECT_EQ(prefs.GetInt("Coins"), 55);
  EXPECT_EQ(GameManager::Coins, 55);
}

}  // namespace
}  // namespace rp
