#include "collectibles/coin_image_to_ui.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store.h"
#include "tests/support/coins_fixture.h"

namespace rp {
namespace {

using testing::CollectionGame;
using testing::kCounterAnchor;

const glm::quat kIdentity(1, 0, 0, 0);

struct ImageGame : CollectionGame {
  explicit ImageGame(float seconds = 0.5f) : CollectionGame(testing::FlyingCoinImage(seconds)) {
    EXPECT_TRUE(engine.LoadNow(1));
    Frames(1);
  }
  ObjectPool& pool() { return engine.Service<ObjectPool>(); }
  SceneObject& HandOut(glm::vec3 at) {
    return pool().Spawn(*collection().animatedCoinTemplate, at, kIdentity, ui().EmptyCoinsUI.get(), true);
  }
  SceneObject& anchor() { return *ui().CoinCounterPosition; }
};

TEST(CoinImageToUI, AnImageHandedOutFliesToTheCounterAnchorAndCreditsOneStoredCoin) {
  ImageGame game;
  game.engine.prefs().SetInt("Coins", 30);
  const glm::vec3 start{200, 900, 0};
  SceneObject& image = game.HandOut(start);
  const glm::vec3 anchor{640, 40, 0};
  game.anchor().transform().SetPosition(anchor);  // before the end of the next frame, when the flight aims
  EXPECT_EQ(image.transform().position(), start);

  game.Frames(16);
  const glm::vec3 halfway = image.transform().position();
  EXPECT_GT(glm::distance(halfway, start), 1.0f);
  EXPECT_GT(glm::distance(halfway, anchor), 1.0f);
  EXPECT_EQ(game.StoredCoins(), 30);
  game.anchor().transform().SetPosition({0, 0, 0});  // too late to matter
  game.Frames(15);
  EXPECT_EQ(image.transform().position(), anchor);
  EXPECT_EQ(image.Find<CoinImageToUI>()->target, anchor);
  EXPECT_EQ(game.StoredCoins(), 31) << "a stored write of 1 on arrival";
  EXPECT_EQ(GameManager::Coins, 0) << "the in-memory total is left alone";
  EXPECT_FALSE(image.activeSelf()) << "switched off on arrival";
}

TEST(CoinImageToUI, AnImageHandedOutAgainStartsAFreshFlightFromWhereItIsPlaced) {
  ImageGame game;
  SceneObject& image = game.HandOut({100, 100, 0});
  game.Frames(40);
  game.pool().Despawn(image);
  const glm::vec3 again{500, 1100, 0};
  SceneObject& reused = game.HandOut(again);
  ASSERT_EQ(&reused, &image) << "the pool reuses the idle copy";
  game.Frames(1);
  EXPECT_NEAR(reused.transform().position().y, again.y, 1.0f) << "from the new place";
  game.Frames(39);
  EXPECT_EQ(reused.transform().position(), kCounterAnchor);
  EXPECT_EQ(game.StoredCoins(), 2);
}

// The collection routine moves one image again and again, one flight a frame; the first to land
// switches the image off, which ends the routine before it could load the next level.
TEST(CoinImageToUI, TheCollectionStartsOneFlightAFrameUntilTheFirstLandsAndThenStops) {
  ImageGame game;
  game.engine.prefs().SetInt("Coins", 100);
  SceneObject& image = game.HandOut({360, 640, 0});
  CoinImageToUI& flight = *image.Find<CoinImageToUI>();
  flight.minAnimDuration = flight.maxAnimDuration = 0.1f;  // the hand-out's own flight drew 0.5 s
  flight.spread = 10.0f;
  flight.XXCoinCollection();

  int framesToFirstLanding = 0;
  while (image.activeSelf() && framesToFirstLanding < 60) {
    game.Frames(1);
    ++framesToFirstLanding;
  }
  ASSERT_GE(framesToFirstLanding, 7);
  ASSERT_LE(framesToFirstLanding, 8);
  // One flight at the end of each frame before the landing: the first at the end of the first frame.
  const int started = framesToFirstLanding - 1;
  EXPECT_EQ(GameManager::Coins, 105) << "in-memory write of 5, on top of the stored 100";
  for (int landed = 2; landed <= started; ++landed) {
    game.Frames(1);
    EXPECT_EQ(GameManager::Coins, 100 + 5 * landed) << "one landing a frame, as they were started";
  }
  game.Frames(120);
  EXPECT_EQ(GameManager::Coins, 100 + 5 * started) << "no flight started after the first landing";
  EXPECT_EQ(game.StoredCoins(), 100 + 5 * started + 1) << "and the hand-out's own flight brought one";
  EXPECT_EQ(game.engine.activeScene().index, 1) << "the routine ended with its image: no next level";
}

TEST(CoinImageToUI, ACollectionThatRunsThroughLoadsTheNextLevel1Point1SecondsLater) {
  ImageGame game(3.0f);  // no flight lands before the load
  SceneObject& image = game.HandOut({360, 640, 0});
  CoinImageToUI& flight = *image.Find<CoinImageToUI>();
  flight.Amount = 3;
  flight.XXCoinCollection();
  game.Frames(3 + 65);
  EXPECT_EQ(game.engine.activeScene().index, 1);
  game.Frames(2);
  EXPECT_EQ(game.engine.activeScene().index, 2) << "three flights, then 1.1 s";
}

}  // namespace
}  // namespace rp
