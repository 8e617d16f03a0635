/*
 * Rolls the ball along level 1 into a coin and checks what the pickup does to the stored and
 * in-memory totals, the saved file, the journal and the scene. CoinLevel places the coin with its
 * pickup and effect template; a test adjusts the store or the pickup before rolling, then reads
 * the results. The variations are a touch by something other than the ball, an empty effect and a
 * total already at the 32-bit maximum. The last test covers the separate CoinPickUpEffect
 * component, which changes neither store, objects nor total.
 */
#include "collectibles/coin_pickup_controller.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/prefs/preference_store.h"
#include "tests/support/contacts_fixture.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::BuiltTemplate;
using testing::ContactsLevel;

// Level 1 with one coin 3 units along the track that carries its own pickup.
struct CoinLevel : ContactsLevel {
  CoinLevel() {
    coin = AddVolume("Coin", "Coin", 3.0f, {1, 1, 0.2f});
    pickup = &coin->AddComponent<CoinPickupController>();
    pickup->CoinPickUpEffect = effect;
  }
  // Rolls until the coin is gone: the end of the frame of the contact.
  void RollIntoTheCoin() {
    ball().isMoving = true;
    // The coin reference turns missing once its object is destroyed. Stopping in that very frame
    // lets a test time the effect from the contact; the cap of 600 frames ends a roll that never
    // touches the coin.
    for (int i = 0; i < 600 && !coin.IsMissing(); ++i) Frames(1);
  }
  bool Logged(std::string_view part) const {
    return std::any_of(journal.lines.begin(), journal.lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  std::shared_ptr<BuiltTemplate> effect = std::make_shared<BuiltTemplate>("CoinPickUpEffect");
  ObjectRef coin;
  // Points into the coin's object, so use it only before the coin is taken.
  CoinPickupController* pickup = nullptr;
};

TEST(CoinPickupController, TheBallTakingACoinAddsOneToBothTotalsSavesAndShowsOneShortEffect) {
  testing::TempFolder folder;
  CoinLevel level;
  // Puts the store in a folder of the test's own, so that a second store opened on it below can
  // show what was really written to disk. It has to come before the 10 is set, which would
  // otherwise go into the replaced store.
  level.engine.SetPrefs(PreferenceStore(folder.path(), level.engine.log()));
  level.engine.prefs().SetInt("Coins", 10);  // e.g. a daily reward stored since the totals were loaded
  // The totals differ on purpose: adding one to the in-memory 0 would give 1, so 11 shows that the
  // stored value was taken over first.
  ASSERT_EQ(GameManager::Coins, 0);

  level.RollIntoTheCoin();

  EXPECT_EQ(level.engine.prefs().GetInt("Coins"), 11);
  EXPECT_EQ(GameManager::Coins, 11) << "the in-memory write keeps what the store held";
  EXPECT_EQ(PreferenceStore(folder.path(), level.engine.log()).GetInt("Coins"), 11) << "saved at once";
  EXPECT_TRUE(level.Logged("log coin bye"));

  const std::vector<SceneObject*> effects = level.ActiveCopies(*level.effect);
  ASSERT_EQ(effects.size(), 1u);
  SceneObject& effect = *effects[0];
  EXPECT_EQ(effect.parent(), nullptr);
  EXPECT_EQ(effect.transform().rotation(), glm::quat(1, 0, 0, 0));
  const glm::vec3 where = effect.transform().position();
  EXPECT_NEAR(where.z, 2.4f, 0.15f) << "where the ball was when it touched the coin";
  EXPECT_FALSE(level.pool().IsOut(effect)) << "made afresh, not taken from the pool";
  // A reference that can be asked whether its object still exists; the plain one above must not be
  // used once the effect is destroyed.
  ObjectRef shown = effect;
  // At 60 frames a second 0.2 s is 12 frames, so the checks after 11 and 13 leave one frame of
  // slack on either side.
  level.Frames(11);
  EXPECT_FALSE(shown.IsMissing()) << "0.18 s after the contact";
  level.Frames(2);
  EXPECT_TRUE(shown.IsMissing()) << "gone 0.2 s after the contact";
  EXPECT_EQ(level.Made(*level.effect), 0);
}

TEST(CoinPickupController, AnythingButTheBallPassesThroughWithoutEffect) {
  CoinLevel level;
  SceneObject& prop = level.engine.CreateObject("Prop");
  // The prop overlaps the coin from the start, while the halo is a child object of the ball:
  // neither a stray trigger nor a part attached to the ball may count as the ball.
  prop.transform().SetLocalPosition(level.coin->transform().position());
  prop.AddComponent<SphereCollider>().isTrigger = true;
  SceneObject& halo = level.engine.CreateObject("Halo", &level.ball().object());
  halo.AddComponent<SphereCollider>().radius = 1.5f;
  halo.Find<SphereCollider>()->isTrigger = true;

  level.RollTo(1.3f);  // the halo reaches the coin, the ball does not

  EXPECT_FALSE(level.coin.IsMissing());
  EXPECT_FALSE(level.engine.prefs().Has("Coins"));
  EXPECT_EQ(GameManager::Coins, 0);
  EXPECT_EQ(level.Made(*level.effect), 0);
  EXPECT_FALSE(level.Logged("coin bye"));
}

TEST(CoinPickupController, ACoinWithoutItsEffectStillCountsAndSaysWhatIsMissing) {
  CoinLevel level;
  level.pickup->CoinPickUpEffect = nullptr;
  // Rolls past the coin at 3 instead of stopping at the contact, so the ball has to get through
  // without the effect.
  level.RollTo(3.5f);
  EXPECT_EQ(level.engine.prefs().GetInt("Coins"), 1);
  EXPECT_TRUE(level.coin.IsMissing());
  EXPECT_TRUE(level.Logged("Coin: CoinPickupController.CoinPickUpEffect is empty"));
  EXPECT_TRUE(level.ball().CanMove);
}

TEST(CoinPickupController, AFortuneAtTheLimitStaysThere) {
  CoinLevel level;
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // One more would overflow int32_t, so the addition is refused and logged. The in-memory total
  // still goes from 0 to the stored maximum.
  level.engine.prefs().SetInt("Coins", kMax);
  level.RollTo(3.5f);
  EXPECT_EQ(level.engine.prefs().GetInt("Coins"), kMax);
  EXPECT_EQ(GameManager::Coins, kMax);
  EXPECT_TRUE(level.Logged("Coin: CoinPickupController would take \"Coins\" past the 32-bit limit (2147483647 + 1)"));
  EXPECT_TRUE(level.coin.IsMissing()) << "the coin is still taken";
}

TEST(CoinPickUpEffect, CoinPickUpToUIChangesNothing) {
  ContactsLevel level;
  auto& holder = level.engine.CreateObject("Holder").AddComponent<CoinPickUpEffect>();
  // Held by value, so it keeps the entries as they were before the call.
  const PreferenceStore::Map before = level.engine.prefs().Entries();
  const size_t objects = level.engine.objects().size();
  holder.CoinPickUpToUI();
  level.Frames(1);
  EXPECT_EQ(level.engine.prefs().Entries(), before);
  EXPECT_EQ(level.engine.objects().size(), objects);
  EXPECT_EQ(GameManager::Coins, 0);
}

}  // namespace
}  // namespace rp
