/*
 * Raises the engine's focus-lost event in different screens and checks that the listener on the
 * game root pauses a running game, leaves menus alone and lets go of the event when disabled or
 * removed. Panels, time scale and the haptics journal show the outcome.
 */
#include "screens/pause_on_focus_loss.h"

#include <gtest/gtest.h>

#include "tests/support/screens_fixture.h"

namespace rp {
namespace {

using testing::ScreensGame;

// The shipped screen flow with the listener on the game root, as the game root template has it.
struct FocusGame {
  // The listener is handed in as an extension of the root, so it is in place before the scene is
  // loaded.
  FocusGame()
      : game(2, testing::LevelOptions{.extendRoot = [](SceneObject& root) { root.AddComponent<PauseOnFocusLoss>(); }}) {
    EXPECT_TRUE(game.engine.LoadNow(1));
    game.Frames(1);
  }
  size_t Haptics() const { return game.journal.lines.size(); }
  bool Shown(std::string_view panel) { return game.panel(panel).activeSelf(); }

  ScreensGame game;
};

TEST(PauseOnFocusLoss, DuringPlayPausesAsThePauseButtonDoesAndStaysPaused) {
  FocusGame focus;
  focus.game.ui().OnStartGameUI();
  focus.game.Frames(30);
  // Starting the game may write entries of its own; emptied here, the first line checked below
  // belongs to the focus loss.
  focus.game.journal.lines.clear();
  focus.game.engine.focusLost.Raise();
  EXPECT_TRUE(focus.Shown("PauseUI"));
  EXPECT_FALSE(focus.Shown("InGameUI"));
  EXPECT_EQ(focus.game.engine.time().timeScale(), 0.0f);
  EXPECT_EQ(focus.game.journal.lines.front(), "haptic LightImpact @1") << "the pause button's own transition";
  focus.game.Frames(120);
  focus.game.engine.focusLost.Raise();
  EXPECT_TRUE(focus.Shown("PauseUI")) << "coming back or losing focus again does not resume";
  EXPECT_EQ(focus.game.engine.time().timeScale(), 0.0f);
}

TEST(PauseOnFocusLoss, OnMenusDoesNothing) {
  FocusGame focus;
  const auto menus = {&UIManager::OnStartMainMenuUI, &UIManager::OpenShop, &UIManager::OpenSettings};
  for (auto open : menus) {
    (focus.game.ui().*open)();
    // Read after the menu opens and compared later, so the test does not depend on which time
    // scale a menu uses.
    const float scale = focus.game.engine.time().timeScale();
    focus.game.journal.lines.clear();
    focus.game.engine.focusLost.Raise();
    EXPECT_FALSE(focus.Shown("PauseUI"));
    EXPECT_EQ(focus.game.engine.time().timeScale(), scale);
    EXPECT_TRUE(focus.game.journal.lines.empty()) << "no haptic, no panel change";
  }
}

TEST(PauseOnFocusLoss, StopsListeningWhenDisabledOrRemoved) {
  FocusGame focus;
  focus.game.ui().OnStartGameUI();
  auto* listener = focus.game.engine.FindFirst<PauseOnFocusLoss>();
  ASSERT_NE(listener, nullptr);
  listener->SetEnabled(false);
  focus.game.engine.focusLost.Raise();
  EXPECT_FALSE(focus.Shown("PauseUI"));
  // Enabled again before the removal, so that the removal itself has to unhook the handler and not
  // the earlier disabling.
  listener->SetEnabled(true);
  focus.game.engine.Remove(listener->object());
  focus.game.Frames(1);
  EXPECT_EQ(focus.game.engine.focusLost.HandlerCount(), 0u);
  focus.game.engine.focusLost.Raise();  // must not reach the removed listener
}

}  // namespace
}  // namespace rp
