/*
 * Checks that the key display mirrors the stored key total. KeyLevel supplies the store, the label
 * and the counter, and the tests write to the store and compare the label's text before and after
 * a frame. The label is filled as soon as the start screen comes up, and later writes reach it on
 * the next frame.
 */
#include "collectibles/key_counter.h"

#include <gtest/gtest.h>

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/key_fixture.h"

namespace rp {
namespace {

using testing::KeyLevel;
using testing::KeyOptions;

TEST(KeyCounter, ShowsTheStoredTotalFromTheMomentTheDisplayComesUp) {
  struct Case {
    std::optional<int32_t> stored;
    const char* shown;
  };
  for (const Case& c : {Case{std::nullopt, "0"}, Case{7, "7"}, Case{-3, "-3"}, Case{2147483647, "2147483647"}}) {
    KeyLevel level(KeyOptions{.storedKeys = c.stored});
    // A leftover text that matches no case, so a display that never wrote to the label would fail.
    level.counterLabel->text = "scene text";
    level.ui().OnStartGameUI();
    EXPECT_EQ(level.counterLabel->text, c.shown) << "before any frame has run";
    level.Frames(1);
    EXPECT_EQ(level.counterLabel->text, c.shown);
  }
}

TEST(KeyCounter, AnyWriteToTheStoreShowsTheNextFrame) {
  KeyLevel level(KeyOptions{.storedKeys = 1});
  level.ui().OnStartGameUI();
  level.Frames(1);
  // Adds 4 to the stored 1. The label keeps "1" until a frame has run, then shows "5".
  progress::StoredWrite(level.game.gm(), keys::Keys, 4);
  EXPECT_EQ(level.counterLabel->text, "1");
  level.Frames(1);
  EXPECT_EQ(level.counterLabel->text, "5");
  level.engine.prefs().SetInt(keys::Keys, 2);  // a restore
  level.Frames(1);
  EXPECT_EQ(level.counterLabel->text, "2");
  EXPECT_EQ(level.counter->KeyText.get(), level.counterLabel) << "the label on its own object";
}

TEST(KeyCounter, WithoutALabelItSaysSoOnceAndTheGameGoesOn) {
  testing::ScreensGame game(2);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.engine.CreateObject("Bare counter").AddComponent<KeyCounter>();
  // Thirty frames would give thirty lines if the missing label were reported each frame.
  game.Frames(30);
  const auto errors = std::count(game.journal.lines.begin(), game.journal.lines.end(),
                                 "log Bare counter: KeyCounter.KeyText: no TextLabel on this object @1");
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(game.engine.time().frameCount(), 30);
}

}  // namespace
}  // namespace rp
