/*
 * Checks the stored record of owned skins, a bit mask kept in one integer together with a check. A
 * missing record and a damaged one both read as owning just the first skin, but only damage is
 * tested for an error in the log.
 */
#include "skins/skin_ownership.h"

#include <gtest/gtest.h>

#include <limits>

#include "dev/followmouse_testing.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

using testing::LogCapture;

// The ownership functions take a component and reach the store through it, so this supplies one;
// which type it is does not matter here.
struct Owner {
  Owner() { engine.CreateObject("Shop").AddComponent<thisisnu>(); }
  Component& reader() { return *engine.FindFirst<thisisnu>(); }
  Engine engine;
};

TEST(SkinOwnership, AFreshSaveOwnsTheFirstSkinAndPurchasesAddUp) {
  Owner owner;
  Component& reader = owner.reader();
  EXPECT_EQ(skins::OwnedMask(reader), 1u);
  skins::RecordOwned(reader, 3);
  skins::RecordOwned(reader, 5);
  // Runs one step beyond the valid indices at both ends, where the answer must be false.
  for (int32_t skin = -1; skin <= skins::kMaxSkins; ++skin) {
    EXPECT_EQ(skins::IsOwned(reader, skin), skin == 0 || skin == 3 || skin == 5) << skin;
  }
  // Bits 0, 3 and 5: the free first skin is written along with the two purchases.
  EXPECT_EQ(owner.engine.prefs().GetInt("OwnedSkins"), skins::EncodeOwned(0b101001u));
  EXPECT_FALSE(owner.engine.prefs().Has("SelectedSkinIndex")) << "the seven keys keep their meaning";
}

TEST(SkinOwnership, ADamagedRecordIsReportedAndOwnsOnlyTheFirstSkin) {
  const int32_t good = skins::EncodeOwned(0b1110u);
  const int32_t damaged[] = {
      -1,
      std::numeric_limits<int32_t>::min(),
      0b1110,            // the skins without their check
      good ^ (1 << 4),   // one more skin than was paid for
      good ^ (1 << 20),  // the check itself damaged
  };
  for (const int32_t value : damaged) {
    SCOPED_TRACE(value);
    Owner owner;
    owner.engine.prefs().SetInt("OwnedSkins", value);
    LogCapture log(owner.engine.log());
    EXPECT_EQ(skins::OwnedMask(owner.reader()), 1u);
    // Bit 2 is set in several of these records, yet none of it counts once the check fails.
    EXPECT_FALSE(skins::IsOwned(owner.reader(), 2));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"OwnedSkins\" record " + std::to_string(value) + " is damaged"));
  }
}

}  // namespace
}  // namespace rp
