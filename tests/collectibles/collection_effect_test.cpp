/*
 * Checks what pressing the end button on the level-complete screen does: how many coin images
 * appear, how many coins the store gains, what is played and logged, and when the next level
 * loads. CompletedLevel brings a CollectionGame to that screen for a chosen "CurrentIndex", and
 * the tests then press through EndButtonCoinCollection and advance time with Frames. CanCollect is
 * the state that links the presses: a collection clears it, and the screen flow or a scene load
 * sets it again. Later cases feed in bad indices, counts and totals near the 32-bit limit, and the
 * last test covers the separate EmptyCanvasPos component.
 */
#include "collectibles/collection_effect.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/prefs/preference_store.h"
#include "tests/support/coins_fixture.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::CollectionGame;
using testing::kBuiltAwardText;
using testing::kRewardSpawn;

// Large enough that index 44, the highest in the tier table below, still names a scene and logs no
// error.
constexpr int kLevels = 45;

// A plain coin image, so only the collection's own credits count.
std::shared_ptr<BuiltTemplate> PlainImage() { return std::make_shared<BuiltTemplate>("CoinImage"); }

// On the level-complete screen of level 1 with "CurrentIndex" set to `index`.
struct CompletedLevel : CollectionGame {
  // The order matters. "CurrentIndex" is written before OnLevelCompleted, so the screen comes up
  // with the index already in place. The journal is cleared before the last frame, not after it,
  // so set-up lines are dropped while anything the collection logs in its first frame on screen
  // stays for the tests to count.
  explicit CompletedLevel(int32_t index, TemplateRef image = PlainImage()) : CollectionGame(std::move(image), kLevels) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
    engine.prefs().SetInt("CurrentIndex", index);
    ui().OnLevelCompleted();
    journal.lines.clear();
    Frames(1);
  }
  TextLabel& award() { return *collection().CoinsAwardText; }
  // Matches any part of a line, so callers need not give the prefix and scene suffix that journal
  // lines carry.
  bool Logged(std::string_view part) const {
    return std::any_of(journal.lines.begin(), journal.lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
};

TEST(CollectionEffect, TheRewardGrowsByTierOfTheLevelIndex) {
  struct Case {
    int32_t index;
    size_t images;
    const char* text;
  };
  // The indices sit on both sides of each tier edge: 20 still gives 20 images and 21 gives 40, 40
  // still gives 40 and 41 gives 60. The announced award is 5 coins an image, so 40 images read
  // "Coins x200".
  const Case cases[] = {
      {0, 20, kBuiltAwardText}, {1, 20, kBuiltAwardText}, {20, 20, kBuiltAwardText}, {21, 40, "Coins x200"},
      {40, 40, "Coins x200"},   {41, 60, "Coins x300"},   {44, 60, "Coins x300"},
  };
  for (const Case& c : cases) {
    CompletedLevel level(c.index);
    // Written after the screen is up, so the sum below also shows that the press adds to the
    // stored total of that moment: index 21 gives 1000 + 4 * 40 = 1160.
    level.engine.prefs().SetInt("Coins", 1000);
    EXPECT_EQ(level.award().text, c.text) << "index " << c.index;
    level.collection().EndButtonCoinCollection();
    const std::vector<SceneObject*> images = level.CoinImages();
    EXPECT_EQ(images.size(), c.images) << "index " << c.index << ": all in one frame";
    EXPECT_EQ(level.StoredCoins(), 1000 + 4 * static_cast<int32_t>(c.images)) << "4 a coin at once";
    EXPECT_EQ(GameManager::Coins, 0) << "stored writes only";
    EXPECT_EQ(level.collection().Amount, 20) << "the base stays as it is";
    for (SceneObject* image : images) {
      const glm::vec3 at = image->transform().position();
      EXPECT_LE(std::abs(at.x - kRewardSpawn.x), 1.0f) << "within the default spread";
      EXPECT_LE(std::abs(at.y - kRewardSpawn.y), 1.0f);
      EXPECT_EQ(image->transform().rotation(), glm::quat(1, 0, 0, 0));
    }
    EXPECT_FALSE(level.Logged("error")) << "index " << c.index;
  }
}

TEST(CollectionEffect, ACollectionSpawnsCreditsSoundsAndLoadsTheNextLevel1Point1SecondsLater) {
  CompletedLevel level(21);
  level.collection().EndButtonCoinCollection();
  // The whole journal is compared, so an extra log line from a collection fails here. Index 21 is
  // valid and adds no complaint.
  EXPECT_EQ(level.journal.lines, std::vector<std::string>{"log cont pres @1"});
  EXPECT_EQ(level.Played(), std::vector<std::string>{"EndingCoinCollectionSFX"});
  EXPECT_FALSE(level.collection().CanCollect);

  // CanCollect is already false, so this press must add nothing: still 40 images, 40 * 4 = 160
  // coins and one sound.
  level.collection().EndButtonCoinCollection();  // a second press before the next load
  EXPECT_EQ(level.CoinImages().size(), 40u);
  EXPECT_EQ(level.StoredCoins(), 160);
  EXPECT_EQ(level.Played().size(), 1u);

  // The delay is counted in frames of 1/60 s: 30 here and 35 after the pause make 65 frames, 1.08
  // s, just short of 1.1. Two more make 67 frames, 1.12 s, and the load has happened. The 200
  // paused frames must add nothing to that.
  level.Frames(30);
  level.engine.time().SetTimeScale(0.0f);  // a pause holds the load
  level.Frames(200);
  EXPECT_EQ(level.engine.activeScene().index, 1);
  level.engine.time().SetTimeScale(1.0f);
  level.Frames(35);
  EXPECT_EQ(level.engine.activeScene().index, 1) << "1.08 s of game time";
  level.Frames(2);
  EXPECT_EQ(level.engine.activeScene().index, 22) << "\"CurrentIndex\" + 1";
  EXPECT_TRUE(level.CoinImages().empty()) << "the pool took the images back after 1.1 s";
  EXPECT_FALSE(level.panel("completeLevelUI").activeSelf());
}

TEST(CollectionEffect, ImagesThatFlyThemselvesBringOneCoinMoreEachAsAnnounced) {
  CompletedLevel level(5, testing::FlyingCoinImage(0.5f));
  level.collection().EndButtonCoinCollection();
  EXPECT_EQ(level.StoredCoins(), 80);
  level.Frames(40);
  EXPECT_EQ(level.StoredCoins(), 100) << "the 100 the screen was built to announce";
}

// Every completed level allows one collection: the screen flow re-arms it on the hidden panel,
// and a collection left off by a load is re-armed by the load while its panel is up.
TEST(CollectionEffect, EachCompletedLevelAllowsOneCollection) {
  CompletedLevel level(21);
  for (int round = 0; round < 3; ++round) {
    const int32_t before = level.StoredCoins();
    // Read before the press, because the expected scene is this value plus one. Starting from 21,
    // three rounds stay inside the tier of 21 to 40, which is why each credits 160.
    const int32_t index = level.engine.prefs().GetInt("CurrentIndex");
    level.collection().EndButtonCoinCollection();
    EXPECT_EQ(level.StoredCoins(), before + 160) << "round " << round << ": the same tier, the same count";
    // 70 frames are 1.17 s, just past the 1.1 s delay, so the next level is loaded and its panel
    // is still hidden.
    level.Frames(70);
    ASSERT_EQ(level.engine.activeScene().index, index + 1);
    EXPECT_FALSE(level.collection().CanCollect) << "nothing re-arms it while its panel is hidden";
    level.collection().EndButtonCoinCollection();
    EXPECT_EQ(level.StoredCoins(), before + 160);
    level.ui().OnLevelCompleted();
    EXPECT_TRUE(level.collection().CanCollect);
  }
}

TEST(CollectionEffect, EveryLoadReArmsACollectionThatIsUp) {
  CollectionGame game(PlainImage());
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  SceneObject& stand = game.engine.CreateObject("Stand");  // shown through loads, unlike the panel
  game.engine.MarkSurvivesLoads(stand);
  auto& collection = stand.AddComponent<CollectionEffect>();
  // Cleared by hand before a load, so a true value afterwards can only come from that load. The
  // same is done again before the object is switched off.
  collection.CanCollect = false;
  game.game.Load(2);
  EXPECT_TRUE(collection.CanCollect);
  collection.CanCollect = false;
  stand.SetActive(false);
  game.game.Load(3);
  EXPECT_FALSE(collection.CanCollect) << "not listening while disabled";
  stand.SetActive(true);
  game.game.Load(1);
  EXPECT_TRUE(collection.CanCollect);
}

TEST(CollectionEffect, BadLevelIndicesAndCountsAreLoggedAndTheCollectionGoesOn) {
  struct Case {
    int32_t index;
    int32_t amount;
    size_t images;
    const char* logged;
  };
  // An index outside the build still gets a tier by its size: -3 falls in the lowest and
  // 2147483647 in the highest. Amount is multiplied by the tier, so 900 at index 41 asks for 900 *
  // 3 = 2700 and is cut to 1000, while -4 gives no images and no coins but still plays the sound.
  const Case cases[] = {
      {-3, 20, 20, "CollectionEffect reads \"CurrentIndex\" -3, which names no scene of the build"},
      {2147483647, 20, 60, "CollectionEffect reads \"CurrentIndex\" 2147483647, which names no scene of the build"},
      {5, -4, 0, "CollectionEffect.Amount -4 asks for -4 coin images; 0 are spawned"},
      {41, 900, 1000, "CollectionEffect.Amount 900 asks for 2700 coin images; 1000 are spawned"},
  };
  for (const Case& c : cases) {
    CompletedLevel level(c.index);
    level.collection().Amount = c.amount;
    // Several frames pass with the bad value in place, so a complaint repeated each frame would
    // push the count below past one.
    level.Frames(5);
    level.collection().EndButtonCoinCollection();
    EXPECT_EQ(level.CoinImages().size(), c.images) << c.logged;
    EXPECT_EQ(level.StoredCoins(), 4 * static_cast<int32_t>(c.images));
    const auto said = std::count_if(level.journal.lines.begin(), level.journal.lines.end(),
                                    [&](const std::string& l) { return l.find(c.logged) != std::string::npos; });
    EXPECT_EQ(said, 1) << c.logged << ": once, not every frame";
    EXPECT_EQ(level.Played(), std::vector<std::string>{"EndingCoinCollectionSFX"}) << "the collection goes on";
  }
}

TEST(CollectionEffect, AHugeAnnouncedAwardStopsAtTheLimit) {
  CompletedLevel level(41);
  // 2000000000 fits in 32 bits by itself. The top tier, reached at index 41, takes the award past
  // 2147483647, and the label must show that limit, not a wrapped negative number.
  level.collection().AmountDuplicate = 2000000000;
  level.Frames(3);
  EXPECT_EQ(level.award().text, "Coins x2147483647");
  EXPECT_TRUE(level.Logged("CollectionEffect.AmountDuplicate 2000000000 gives an award past the 32-bit limit"));
}

TEST(CollectionEffect, ACoinTotalAtTheLimitStaysThere) {
  CompletedLevel level(3);
  // Room for 10 more coins, while index 3 brings 20 * 4 = 80. The total stops at the limit, and
  // the images are still spawned in full.
  level.engine.prefs().SetInt("Coins", std::numeric_limits<int32_t>::max() - 10);
  level.collection().EndButtonCoinCollection();
  EXPECT_EQ(level.StoredCoins(), std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(level.Logged("CollectionEffect would take \"Coins\" past the 32-bit limit"));
  EXPECT_EQ(level.CoinImages().size(), 20u);
}

TEST(EmptyCanvasPos, NotesWhereItsDestinationIsWhenCreated) {
  CollectionGame game(PlainImage());
  ASSERT_TRUE(game.engine.LoadNow(1));
  SceneObject& destination = game.engine.CreateObject("Destination");
  destination.transform().SetPosition({12, 34, 5});
  // Holding the hooks back lets Destinationobj be assigned before the component's creation hook
  // reads it. Moving the hold into the inner block releases it at that block's end, so the
  // position is already noted at the next check, before a frame has run.
  auto hold = game.engine.HoldHooks();
  auto& pos = game.engine.CreateObject("Pos").AddComponent<EmptyCanvasPos>();
  pos.Destinationobj = destination;
  { auto released = std::move(hold); }
  EXPECT_EQ(pos.destinationPosition, glm::vec3(12, 34, 5));
  destination.transform().SetPosition({0, 0, 0});
  game.Frames(2);
  EXPECT_EQ(pos.destinationPosition, glm::vec3(12, 34, 5)) << "noted once";
}

}  // namespace
}  // namespace rp
