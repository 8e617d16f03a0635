/*
 * Claims a day on a real RewardCalendar and follows the coin pictures that ClaimCoinBurst sends
 * toward a counter. Burst builds the scene and opens the calendar, so a test starts at Claim,
 * reads the pictures in flight from Coins and runs frames until they are gone.
 */
#include "feedback/claim_coin_burst.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/built_template.h"

namespace rp {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A one-day calendar whose day sits at (100, 500) and a counter at (600, 60) the coins fly to.
struct Burst {
  Burst() {
    SceneObject& root = engine.CreateObject("Calendar");
    calendar = &root.AddComponent<RewardCalendar>();
    calendar->days.push_back({25, "day1"});
    SceneObject& popup = engine.CreateObject("Popup", &root);
    calendar->popup = popup;
    SceneObject& day = engine.CreateObject("Day1", &popup);
    day.transform().SetPosition({100, 500, 0});
    auto& button = day.AddComponent<RewardDayButton>();
    button.background = day.AddComponent<Image>();
    counter = &engine.CreateObject("CoinIcon");
    counter->transform().SetPosition({600, 60, 0});
    SceneObject& holder = engine.CreateObject("ClaimBurst", &popup);
    // The holder stays inactive while the component is added and its fields are filled, so the
    // burst is first enabled with its calendar, image and target in place.
    holder.SetActive(false);
    burst = &holder.AddComponent<ClaimCoinBurst>();
    burst->calendar = calendar;
    burst->coinImage = coin;
    burst->target = *counter;
    burst->count = 6;
    burst->duration = 0.5f;
    holder.SetActive(true);
    calendar->ShowCalendar();
  }
  std::vector<SceneObject*> Coins() const {
    std::vector<SceneObject*> found;
    for (const auto& object : engine.objects()) {
      // A landed coin goes back to the pool and may still be in the object list, so the name alone
      // is not enough: it must also be active.
      if (object->name() == "CoinSpark" && object->activeInHierarchy()) found.push_back(object.get());
    }
    return found;
  }

  Engine engine;
  std::shared_ptr<testing::BuiltTemplate> coin = std::make_shared<testing::BuiltTemplate>("CoinSpark");
  RewardCalendar* calendar;
  SceneObject* counter;
  ClaimCoinBurst* burst;
};

TEST(ClaimCoinBurst, AClaimSendsCoinsFromTheDayToTheCounterWhereTheyArePutAway) {
  Burst b;
  ASSERT_TRUE(b.calendar->Claim(1));
  const std::vector<SceneObject*> coins = b.Coins();
  ASSERT_EQ(coins.size(), 6u);
  for (const SceneObject* coin : coins) {
    // No frame has run since the claim, so this is the starting ring, 50 units around the day.
    EXPECT_NEAR(glm::length(coin->transform().position() - glm::vec3(100, 500, 0)), 50.0f, 0.01f);
  }
  // 40 frames are 0.67 s, past the 0.5 s flight.
  for (int i = 0; i < 40; ++i) b.engine.RunFrame(kFrame);
  EXPECT_TRUE(b.Coins().empty()) << "every coin has landed and gone back to the pool";
  EXPECT_EQ(b.engine.prefs().GetInt("Coins"), 0) << "the pictures credit nothing";
}

TEST(ClaimCoinBurst, ARefusedClaimAndAHiddenBurstSendNothing) {
  Burst b;
  // The calendar holds one day, so day 2 cannot be claimed.
  EXPECT_FALSE(b.calendar->Claim(2));
  EXPECT_TRUE(b.Coins().empty());
  b.burst->object().SetActive(false);
  ASSERT_TRUE(b.calendar->Claim(1));
  EXPECT_TRUE(b.Coins().empty());
}

}  // namespace
}  // namespace rp
