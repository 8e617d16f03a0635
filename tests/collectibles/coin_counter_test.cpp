/*
 * Checks that the coin counter's label follows the stored "Coins" value, both when its panel comes
 * up and after later writes. CounterGame hangs a label with a counter under the in-game panel; the
 * tests load level 1, write to the store and read the label's text. The last test gives the
 * counter no label and looks for its complaint in the journal.
 */
#include "collectibles/coin_counter.h"

#include <gtest/gtest.h>

#include "game_state/progress.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/screens_fixture.h"

namespace rp {
namespace {

using testing::ScreensGame;

// The counter on the in-game display, as the shipped screens have it.
struct CounterGame : ScreensGame {
  CounterGame()
      : ScreensGame(2, testing::LevelOptions{.extendRoot = [](SceneObject& root) {
                      SceneObject& label =
                          root.engine().CreateObject("CoinCounter", root.Find<UIManager>()->InGameUI.get());
                      // The first test stores 65, so a label still showing this "0" would be
                      // caught.
                      label.AddComponent<TextLabel>().text = "0";
                      label.AddComponent<CoinCounter>();
                    }}) {}
  TextLabel& label() { return *panel("InGameUI/CoinCounter").Find<TextLabel>(); }
};

TEST(CoinCounter, ShowsTheStoredTotalInTheFrameItsPanelComesUp) {
  CounterGame game;
  game.engine.prefs().SetInt("Coins", 40);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  game.engine.prefs().SetInt("Coins", 65);  // a daily reward claimed on the main menu
  // No frame runs between this call and the check, so the text has to be set while the panel is
  // being shown, from the value stored after the level loaded.
  game.ui().OnStartGameUI();
  EXPECT_EQ(game.label().text, "65") << "never the template's text, not for one frame";
  EXPECT_EQ(game.label().object().Find<CoinCounter>()->Cointext.get(), &game.label());
}

TEST(CoinCounter, EveryWriteToTheStoredTotalShowsTheNextFrame) {
  CounterGame game;
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  game.ui().OnStartGameUI();
  game.Frames(1);
  EXPECT_EQ(game.label().text, "0") << "a fresh install";
  struct Step {
    const char* what;
    std::function<void(CounterGame&)> write;
    const char* shown;
  };
  // The steps build on each other: the pickup turns the 12 left by the first into 13. The last two
  // write to the store directly and bypass GameManager::Coins, which is why it is still 13 at the
  // end.
  const Step steps[] = {
      {"stored write", [](CounterGame& g) { progress::StoredWrite(g.ui(), "Coins", 12); }, "12"},
      {"in-memory write", [](CounterGame& g) { g.game.gm().CoinPickUpToUI(); }, "13"},
      {"restore", [](CounterGame& g) { g.engine.prefs().SetInt("Coins", -4); }, "-4"},
      {"large total", [](CounterGame& g) { g.engine.prefs().SetInt("Coins", 2147483647); }, "2147483647"},
  };
  for (const Step& step : steps) {
    step.write(game);
    game.Frames(1);
    EXPECT_EQ(game.label().text, step.shown) << step.what;
  }
  EXPECT_EQ(GameManager::Coins, 13) << "the counter shows the store, not the in-memory total";
}

TEST(CoinCounter, WithoutALabelItSaysSoAndTheGameGoesOn) {
  ScreensGame game(2);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.engine.CreateObject("Bare").AddComponent<CoinCounter>();
  game.Frames(3);
  // Three frames have run by now, so a message repeated per frame would be counted more than once.
  const auto errors = std::count_if(game.journal.lines.begin(), game.journal.lines.end(), [](const std::string& l) {
    return l.find("Bare: CoinCounter.Cointext: the object has no text label") != std::string::npos;
  });
  EXPECT_EQ(errors, 1) << "said once, not every frame";
  EXPECT_EQ(game.engine.activeScene().index, 1);
}

}  // namespace
}  // namespace rp
