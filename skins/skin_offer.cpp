/*
 * Sells one skin for stored coins and shows its state in the shop. Buy goes through its checks in
 * turn, for a valid offer, ownership and enough coins, and each refusal returns before anything is
 * written. A purchase then takes the coins, records the skin, saves and redraws the row through
 * ShowPrice.
 */
#include "skins/skin_offer.h"

#include "feedback/haptics_manager.h"
#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "skins/skin_ownership.h"

namespace rp {

void SkinOffer::OnEnabled() { ShowPrice(); }

void SkinOffer::ShowPrice() {
  const bool owned = skins::IsOwned(*this, skinIndex);
  // The button may be left unset, and so may the message line in Tell.
  if (buyButton) buyButton->SetActive(!owned);
  if (owned) {
    priceLabel->text = "OWNED";
  } else {
    priceLabel->ShowNumber(price);
    // Appended to the number ShowNumber has just put in the label, so the order matters.
    priceLabel->text += " coins";
  }
}

void SkinOffer::Tell(std::string text) {
  if (message) message->text = std::move(text);
}

// The coins go first, as a stored write, and the unlock is recorded after them: a skin is never
// owned without having been paid for.
void SkinOffer::Buy() {
  // A price below 1 must not get through: the payment is written as -price, so a price of -50
  // would add 50 coins.
  if (skinIndex < 0 || skinIndex >= skins::kMaxSkins || price <= 0) {
    LogError("SkinOffer sells skin index " + std::to_string(skinIndex) + " for " + std::to_string(price) +
             " coins; a skin index from 0 to " + std::to_string(skins::kMaxSkins - 1) +
             " and a price of at least 1 are needed, so it is not sold");
    return;
  }
  // Tested before the coins, so a skin already owned is not charged again.
  if (skins::IsOwned(*this, skinIndex)) {
    Tell(skinName + " is already yours");
    return;
  }
  const int32_t coins = engine().prefs().GetInt(keys::Coins);
  // The exact price is enough: at 100, a player with 100 coins can buy and one with 99 is refused.
  if (coins < price) {
    HapticsManager::PlayFailure(engine());
    Tell("Not enough coins: need " + std::to_string(price) + ", have " + std::to_string(coins));
    return;
  }
  progress::StoredWrite(*this, keys::Coins, -price);
  skins::RecordOwned(*this, skinIndex);
  engine().prefs().Save();  // the payment and the unlock reach storage together
  HapticsManager::PlaySuccess(engine());
  Tell(skinName + " is yours! Wear it in SKINS");
  // Ownership has just changed, so this turns the label to OWNED and hides the button without
  // reopening the shop.
  ShowPrice();
}

void SkinOffer::Describe(Describer<SkinOffer>& d) {
  d.Doc("A skin for sale on the shop screen: price or \"OWNED\", bought with coins.")
      .Field("skinIndex", &SkinOffer::skinIndex, "the skin, in the order of the skin tables")
      .Field("skinName", &SkinOffer::skinName, "the name shown in messages")
      .Field("price", &SkinOffer::price, "coins it costs, at least 1")
      .Field("priceLabel", &SkinOffer::priceLabel, "shows the price, or OWNED")
      .Field("message", &SkinOffer::message, "the shop's message line: bought, or why not")
      .Field("buyButton", &SkinOffer::buyButton, "shown while the skin is for sale, hidden once it is owned")
      .Operation("Buy", &SkinOffer::Buy, "spend the price and own the skin, when the coins are enough");
}

}  // namespace rp
