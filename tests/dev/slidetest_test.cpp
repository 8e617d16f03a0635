/*
 * Checks a meter that drains with game time and carries on across a scene load. Two scenes with
 * the same content each hold a Slidetest wired to the level's sliders; loading the second puts a
 * newcomer beside the survivor, and the survivor must stay the instance, keep its fill and find
 * the new player.
 */
#include "dev/slidetest.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;

TEST(Slidetest, StepsOncePerPhysicsStepAndSurvivesLoadsAsOneInstance) {
  std::vector<testing::CodeScenes::Scene> scenes;
  for (const char* name : {"sc 1", "sc 2"}) {
    scenes.push_back({name, [](Engine& e) {
                        GameManager& gm = testing::BuildLevel(e);
                        auto& st = e.CreateObject("Meter").AddComponent<Slidetest>();
                        st.InvincibilitySlider = gm.InvincibilitySlider;
                        st.InvincibilityFill = gm.InvincibilityFill;
                        st.NotInvincibilityslider = gm.NotInvincibilityslider;
                        st.NotInvincibilityFill = gm.NotInvincibilityFill;
                        st.NotInvincibilityHUD = gm.NotInvincibilityHUD;
                        st.InvincibilityHUD = gm.InvincibilityHUD;
                      }});
  }
  Game game;
  Slidetest::ResetClassFields();
  game.engine.SetSceneSource(std::make_unique<testing::CodeScenes>(std::move(scenes)));
  ASSERT_TRUE(game.engine.LoadNow(0));
  // The reference is kept over the load below, so comparing addresses later proves that the same
  // object is still there.
  Slidetest& st = *Slidetest::STInstance;
  EXPECT_EQ(game.engine.time().targetFrameRate(), 30);
  game.Frames(1);
  st.cpi = game.engine.FindWithTag("Player")->Find<CheckpointInvincibility>();
  st.VisitPickUpButton();
  game.Frames(60);
  // 60 frames are one second, so a reading near 4 means the press had filled it to about 5.
  EXPECT_NEAR(st.VisitPickUp, 4.0f, 0.03f) << "drains 1 per second of game time";
  st.gotoSc2();
  game.Frames(1);
  EXPECT_EQ(game.engine.activeScene().name, "sc 2");
  EXPECT_EQ(Slidetest::STInstance.get(), &st) << "the copy in the new scene removed itself";
  EXPECT_EQ(st.cpi.get(), game.engine.FindWithTag("Player")->Find<CheckpointInvincibility>());
  // One more frame drains about 0.02, so a kept fill stays near 3.98.
  EXPECT_GT(st.VisitPickUp, 3.9f) << "a load does not reset the twin's fill";
  Slidetest::ResetClassFields();
}

}  // namespace
}  // namespace rp
