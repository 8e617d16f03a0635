/*
 * Checks buying a skin in the shop: the price label and button follow ownership, and Buy either
 * takes the price from the stored coins and records the skin or refuses with a message or an
 * error. Each test builds a small shop straight in an engine, without loading a level, and reads
 * the results from the preference store. The in-memory coin total is a separate static value that
 * a purchase leaves alone.
 */
#include "skins/skin_offer.h"

#include <gtest/gtest.h>

#include "game_state/game_manager.h"
#include "platform/prefs/preference_store.h"
#include "skins/skin_ownership.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::LogCapture;

// A shop row selling skin 2 for 300 coins, with its price label and the shop's message line.
struct Shop {
  Shop() {
    SceneObject& row = engine.CreateObject("Offer");
    // Inactive while its fields are filled in, so the row first opens with its price, labels and
    // button set.
    row.SetActive(false);
    offer = row.AddComponent<SkinOffer>();
    offer->skinIndex = 2;
    offer->skinName = "Ember";
    offer->price = 300;
    offer->priceLabel = engine.CreateObject("Price", &row).AddComponent<TextLabel>();
    offer->message = engine.CreateObject("Message").AddComponent<TextLabel>();
    offer->buyButton = engine.CreateObject("Buy", &row);
  }
  int32_t Coins() { return engine.prefs().GetInt("Coins"); }

  // Declared before the offer, so it is built first and destroyed last.
  Engine engine;
  Ref<SkinOffer> offer;
};

TEST(SkinOffer, OpeningTheShopShowsThePriceOrThatTheSkinIsOwned) {
  Shop shop;
  shop.offer->object().SetActive(true);
  EXPECT_EQ(shop.offer->priceLabel->text, "300 coins");
  EXPECT_TRUE(shop.offer->buyButton->activeSelf());
  // Recording the skin directly does not go through Buy, so the row is closed and opened again to
  // refresh its label.
  shop.offer->object().SetActive(false);
  skins::RecordOwned(*shop.offer, 2);
  shop.offer->object().SetActive(true);
  EXPECT_EQ(shop.offer->priceLabel->text, "OWNED");
  EXPECT_FALSE(shop.offer->buyButton->activeSelf()) << "an owned skin offers nothing to buy";
}

TEST(SkinOffer, BuyingSpendsThePriceFromTheStoreAndRecordsTheSkin) {
  Shop shop;
  shop.offer->object().SetActive(true);
  shop.engine.prefs().SetInt("Coins", 450);
  // Deliberately different from the stored 450, so a purchase that touched the wrong total would
  // show.
  GameManager::Coins = 77;
  shop.offer->Buy();
  EXPECT_EQ(shop.Coins(), 150);
  EXPECT_EQ(GameManager::Coins, 77) << "a stored write leaves the in-memory total alone";
  EXPECT_TRUE(skins::IsOwned(*shop.offer, 2));
  EXPECT_EQ(shop.offer->priceLabel->text, "OWNED");
  EXPECT_EQ(shop.offer->message->text, "Ember is yours! Wear it in SKINS");
  EXPECT_FALSE(shop.offer->buyButton->activeSelf());

  shop.offer->Buy();
  EXPECT_EQ(shop.Coins(), 150) << "an owned skin is not sold twice";
  EXPECT_EQ(shop.offer->message->text, "Ember is already yours");
  // The total is static and outlives this shop; without the reset, 77 would carry over into later
  // tests in the same process.
  GameManager::ResetClassFields();
}

TEST(SkinOffer, TooFewCoinsRefuseThePurchaseWithAMessage) {
  // No coins at all, and one coin short of the price of 300.
  for (const int32_t coins : {0, 299}) {
    Shop shop;
    shop.engine.prefs().SetInt("Coins", coins);
    shop.offer->Buy();
    EXPECT_EQ(shop.Coins(), coins);
    EXPECT_FALSE(skins::IsOwned(*shop.offer, 2));
    EXPECT_EQ(shop.offer->message->text, "Not enough coins: need 300, have " + std::to_string(coins));
  }
}

// The damaged record counts as owning only the first skin, so skin 2 is sold for exactly the 300
// coins held. The purchase then replaces the record with a valid one: bit 0 for the first skin and
// bit 2 for the new one.
TEST(SkinOffer, ADamagedRecordSellsTheSkinAgainInsteadOfGivingItAway) {
  Shop shop;
  shop.engine.prefs().SetInt("Coins", 300);
  shop.engine.prefs().SetInt("OwnedSkins", 0b100);  // skin 2 without its check
  LogCapture log(shop.engine.log());
  shop.offer->Buy();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged"));
  EXPECT_EQ(shop.Coins(), 0);
  EXPECT_EQ(shop.engine.prefs().GetInt("OwnedSkins"), skins::EncodeOwned(0b101u));
}

TEST(SkinOffer, BadSceneDataIsReportedAndSellsNothing) {
  struct Case {
    int32_t skin, price;
  };
  // A price of zero, a negative price, and the indices just below and just above the valid range;
  // kMaxSkins itself is already out of range.
  for (const Case c : {Case{2, 0}, Case{2, -40}, Case{-1, 300}, Case{skins::kMaxSkins, 300}}) {
    SCOPED_TRACE(std::to_string(c.skin) + " for " + std::to_string(c.price));
    Shop shop;
    // Enough for any of these prices, so the refusal cannot come from a lack of coins.
    shop.engine.prefs().SetInt("Coins", 1000);
    shop.offer->skinIndex = c.skin;
    shop.offer->price = c.price;
    LogCapture log(shop.engine.log());
    shop.offer->Buy();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Offer: SkinOffer sells skin index " + std::to_string(c.skin)));
    EXPECT_EQ(shop.Coins(), 1000);
    EXPECT_FALSE(shop.engine.prefs().Has("OwnedSkins"));
  }
}

}  // namespace
}  // namespace rp
