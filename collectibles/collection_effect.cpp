/*
 * Pays out the level-complete reward in two separate strands. Each frame, OnFrame turns the stored
 * level index into a tier and shows the announced sum. A press on the collect control goes through
 * ImageCount to Collect, which spawns and credits every image, plays the sound, waits and loads
 * the next level. CanCollect is the latch between presses: Collect clears it, and a scene load
 * sets it again. The announcement is worked out from AmountDuplicate and the burst from Amount, so
 * the two fields must be equal for the text to match the payout.
 */
#include "collectibles/collection_effect.h"

#include <algorithm>
#include <limits>
#include <string>

#include "feedback/audio_manager.h"
#include "game_state/progress.h"
#include "platform/pool/object_pool.h"
#include "platform/prefs/preference_store.h"
#include "screens/ui_manager.h"

namespace rp {
namespace {

constexpr int32_t kCoinsPerImage = 4;
// With Amount 20 at tier 2, 40 images store 160 coins at once and bring 40 more, which is the
// announced 5 x 2 x 20 = 200.
constexpr int32_t kAwardPerImage = 5;  // the 4 at once and the 1 the image brings on arrival
constexpr float kImageSeconds = 1.1f;
// As long as kImageSeconds, so the images get their full time on screen before the load is asked
// for.
constexpr float kLoadWait = 1.1f;
// More images than this in one frame would stall the game; no level hands out that many.
constexpr int32_t kMostImages = 1000;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

}  // namespace

// The level-complete screen enables this in play: a handler that only keeps `this` fits inside
// the signal's entry, so enabling allocates nothing. Unsubscribed when disabled, it cannot outlive
// the component, and setting a flag cannot throw.
void CollectionEffect::OnEnabled() {
  sceneLoadedToken_ = engine().sceneLoaded.Subscribe([this](const SceneInfo&, LoadMode) { CanCollect = true; });
}

void CollectionEffect::OnDisabled() { engine().sceneLoaded.Unsubscribe(sceneLoadedToken_); }

// Up to level 20 the text keeps whatever the screen was built with.
void CollectionEffect::OnFrame() {
  const int32_t tier = Tier();
  // Tier 1 is skipped, so below level 21 the label is never touched and does not have to be set.
  if (tier > 1) CoinsAwardText->ShowNumber(AnnouncedAward(tier), "Coins x");
}

void CollectionEffect::EndButtonCoinCollection() {
  if (!CanCollect) return;
  // The image count is fixed here, before the routine starts; a later change to Amount or the
  // stored index does not alter this burst.
  StartRoutine(Collect(ImageCount()));
}

Routine CollectionEffect::Collect(int32_t images) {
  engine().log().Info("cont pres");
  SceneObject& layer = *UIManager::UIMInstance->EmptyCoinsUI;
  for (int32_t i = 0; i < images; ++i) SpawnImage(layer);
  AudioManager::instance->Play("EndingCoinCollectionSFX");
  // Cleared before the wait, so further presses during the 1.1 s until the load are turned away
  // and cannot credit a second burst.
  CanCollect = false;
  co_await WaitSeconds{kLoadWait};
  // Reached with zero images as well: an Amount of 0 or less pays nothing but still moves on to
  // the next level.
  UIManager::UIMInstance->LoadNextLevel();
}

void CollectionEffect::SpawnImage(SceneObject& layer) {
  // Checked before the pool and the totals are touched, so no coins are stored for an image that
  // has no template.
  if (!animatedCoinTemplate) throw MissingReference("CollectionEffect.animatedCoinTemplate is empty");
  Random& random = engine().random();
  const float rx = random.RangeFloat(-spread, spread);
  const float ry = random.RangeFloat(-spread, spread);
  // The two offsets are drawn independently, so images fill a square, not a disc. A spread of 50
  // puts each up to 50 to either side in x and in y, with z unchanged.
  const glm::vec3 at = SpawnLocation->transform().position() + glm::vec3(rx, ry, 0.0f);
  ObjectPool& pool = engine().Service<ObjectPool>();
  SceneObject& image = pool.Spawn(*animatedCoinTemplate, at, kIdentity, &layer, true);
  pool.DespawnAfter(image, kImageSeconds);
  // Credited as the image is made, not when it arrives, so these 4 coins do not depend on the
  // flight being finished.
  progress::StoredWrite(*this, keys::Coins, kCoinsPerImage);
}

int32_t CollectionEffect::Tier() {
  const int32_t index = engine().prefs().GetInt(keys::CurrentIndex);
  const SceneSource* scenes = engine().sceneSource();
  // Without a scene source the upper bound cannot be checked, and only a negative index counts as
  // outside.
  const bool outside = index < 0 || (scenes && index >= scenes->SceneCount());
  // OnFrame comes through here every frame, so a bad index is logged when it differs from the last
  // one logged.
  if (outside && index != reportedIndex_) {
    reportedIndex_ = index;
    LogError("CollectionEffect reads \"CurrentIndex\" " + std::to_string(index) +
             ", which names no scene of the build; the reward is that of its tier");
  }
  // An index outside the build still gets a tier: -1 falls through to 1, and 500 gives 3.
  if (index >= 41) return 3;
  if (index >= 21) return 2;
  return 1;
}

int32_t CollectionEffect::ImageCount() {
  // Multiplied in 64 bits so a large Amount cannot overflow before the clamp. At tier 3, Amount 20
  // gives 60 images, 400 asks for 1200 and is cut to 1000, and a negative value gives 0.
  const int64_t wanted = int64_t{Tier()} * Amount;
  const int64_t images = std::clamp<int64_t>(wanted, 0, kMostImages);
  if (images != wanted) {
    LogError("CollectionEffect.Amount " + std::to_string(Amount) + " asks for " + std::to_string(wanted) +
             " coin images; " + std::to_string(images) + " are spawned");
  }
  return static_cast<int32_t>(images);
}

int32_t CollectionEffect::AnnouncedAward(int32_t tier) {
  // The first factor is 64-bit, which makes the whole product 64-bit. At tier 3 with
  // AmountDuplicate 20 the award is 5 x 3 x 20 = 300.
  const int64_t award = int64_t{kAwardPerImage} * tier * AmountDuplicate;
  const int64_t shown =
      std::clamp<int64_t>(award, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (shown != award && !reportedAward_) {
    reportedAward_ = true;
    LogError("CollectionEffect.AmountDuplicate " + std::to_string(AmountDuplicate) +
             " gives an award past the 32-bit limit; " + std::to_string(shown) + " is shown");
  }
  return static_cast<int32_t>(shown);
}

void CollectionEffect::Describe(Describer<CollectionEffect>& d) {
  d.Doc("The level-complete reward: a burst of coin images by level tier, 4 stored coins each, then the next level.")
      .Field("animatedCoinTemplate", &CollectionEffect::animatedCoinTemplate, "the pooled coin image of the burst")
      .Field("SpawnLocation", &CollectionEffect::SpawnLocation, "centre of the burst")
      .Field("CanCollect", &CollectionEffect::CanCollect,
             "a collection may run; set again when the level-complete screen comes up and at each load while enabled")
      .Field("CoinsAwardText", &CollectionEffect::CoinsAwardText, "shows the award from level 21 on")
      .Field("spread", &CollectionEffect::spread, "half-width of the scatter in x and y, screen pixels")
      .Field("Amount", &CollectionEffect::Amount,
             "images per collection up to level 20; twice from 21, three times from 41")
      .Field("AmountDuplicate", &CollectionEffect::AmountDuplicate,
             "base of the announced award: 10x from 21, 15x from 41")
      .Operation("EndButtonCoinCollection", &CollectionEffect::EndButtonCoinCollection,
                 "spawn and credit the reward's coin images, then load the next level");
}

// Taken once: if the destination moves later, the noted position does not follow. Destinationobj
// must be set by the time this runs.
void EmptyCanvasPos::OnCreated() { destinationPosition = Destinationobj->transform().position(); }

}  // namespace rp
