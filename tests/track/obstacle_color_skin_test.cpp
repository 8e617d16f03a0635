/*
 * Checks that the component finds the renderer on its own object when it wakes, and leaves that
 * renderer's material alone.
 */
#include "track/obstacle_color_skin.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;

TEST(ObstacleColorSkin, TakesItsObjectsRendererAndAppliesNoSkinMaterial) {
  Game game(1);
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.gm().SelectedSkinIndex = 1;
  SceneObject& obstacle = game.engine.CreateObject("Obstacle");
  // Being inactive holds back the wake, so the empty reference can be seen first.
  obstacle.SetActive(false);
  MeshRenderer& renderer = obstacle.AddComponent<MeshRenderer>();
  const MaterialRef own = std::make_shared<Material>("materials/obstacle.json");
  renderer.SetMaterial(own);
  ObstacleColorSkin& skin = obstacle.AddComponent<ObstacleColorSkin>();
  // Index 1 has a material here, so a skin that was applied would show as a changed material.
  skin.materials = {std::make_shared<Material>("materials/skin_0.json"),
                    std::make_shared<Material>("materials/skin_1.json")};
  EXPECT_TRUE(skin.rend.IsMissing()) << "looked up when created";
  obstacle.SetActive(true);
  game.Frames(3);
  EXPECT_EQ(skin.rend.get(), &renderer);
  EXPECT_EQ(renderer.sharedMaterial, own) << "the obstacle keeps its own look";
}

}  // namespace
}  // namespace rp
