/*
 * Checks the skin data of the shipped levels, where a skin is known by its index and several
 * separate tables must agree on that index. The first test walks the levels and compares the
 * placer's pool with the death effects, checkpoint materials, customize screen pool, shop offers
 * and rows. The other two use level 1: one instantiates each model of the pool and compares looks
 * and effects, the other wears each skin in turn and drives the ball through death and revival.
 * The pool of InstantiatePlayerSkin is the reference the rest is measured against.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/component_types.h"
#include "game_state/game_manager.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "screens/customize_manager.h"
#include "skins/instantiate_player_skin.h"
#include "skins/skin_list.h"
#include "skins/skin_offer.h"
#include "skins/skin_part.h"
#include "tests/support/shipped_levels.h"
#include "tests/support/shipped_scene.h"
#include "track/ball_controller.h"
#include "track/checkpoint_color_change.h"
#include "track/collision_controller.h"
#include "track/player_skin_effects.h"

namespace rp {
namespace {

using Shipped = testing::ShippedScene;

TEST(SkinsContent, EverySkinTableOfEveryLevelHasOneEntryPerSkinInTheSameOrder) {
  // The loop has no fixed level count: it goes on while the scene called "Level N" sits at index
  // N, so a new level that keeps this numbering is covered without a change here. A level whose
  // name and index disagree ends the walk.
  for (int level = 1; testing::ShippedSceneIndex("Level " + std::to_string(level)) == level; ++level) {
    Shipped scene(level);
    const std::string what = "level " + std::to_string(level);
    const auto placers = scene.All<InstantiatePlayerSkin>();
    ASSERT_EQ(placers.size(), 1u) << what;
    const std::vector<TemplateRef>& pool = placers[0]->SkinsPool;
    EXPECT_GE(pool.size(), 6u) << what;
    for (const TemplateRef& skin : pool) ASSERT_TRUE(skin) << what;
    EXPECT_EQ(placers[0]->CurrentSkin->name(), "Skin_Classic") << what << ": the scene's selection is worn";

    for (const CollisionController* contacts : scene.All<CollisionController>()) {
      // The sizes are asserted, not just expected, because a skin's index is used in both tables;
      // with a shorter one the entries would no longer pair up.
      ASSERT_EQ(contacts->DeathEffect.size(), pool.size()) << what;
      for (const TemplateRef& effect : contacts->DeathEffect) EXPECT_TRUE(effect) << what;
    }
    const auto markers = scene.All<CheckpointColorChange>();
    EXPECT_FALSE(markers.empty()) << what;
    for (const CheckpointColorChange* marker : markers) {
      ASSERT_EQ(marker->materials.size(), pool.size()) << what;
      for (size_t i = 0; i < pool.size(); ++i) {
        // The material's number is the skin's index, so position 3 must hold
        // materials/skin_3.json. This catches two swapped entries, which the size check above
        // would let through.
        EXPECT_EQ(marker->materials[i]->name(), "materials/skin_" + std::to_string(i) + ".json") << what;
      }
    }
    const auto holders = scene.All<CustomizeManager>();
    ASSERT_EQ(holders.size(), 1u) << what;
    ASSERT_EQ(holders[0]->SkinsPool.size(), pool.size()) << what;
    // The two pools are compared by name at each position, so the same skins in another order
    // fail.
    for (size_t i = 0; i < pool.size(); ++i) EXPECT_EQ(holders[0]->SkinsPool[i]->Name(), pool[i]->Name()) << what;

    std::set<int32_t> sold, listed;
    for (const SkinOffer* offer : scene.All<SkinOffer>()) {
      sold.insert(offer->skinIndex);
      // Skin 0 is left out of the price check; the others must cost something.
      if (offer->skinIndex > 0) {
        EXPECT_GT(offer->price, 0) << what;
      }
    }
    for (const SkinChoice* choice : scene.All<SkinChoice>()) listed.insert(choice->skinIndex);
    EXPECT_EQ(sold.size(), pool.size()) << what << ": the shop sells every skin once";
    EXPECT_EQ(listed, sold) << what << ": every skin has its row on the customize screen";
    ASSERT_FALSE(sold.empty());
    // Together with the size check, the two ends pin the whole set: distinct whole numbers from 0
    // to size - 1, as many as there are skins, leave no gap. With 6 skins that is exactly 0 to 5.
    EXPECT_EQ(*sold.begin(), 0);
    EXPECT_EQ(*sold.rbegin(), static_cast<int32_t>(pool.size()) - 1);
  }
}

// What a player sees of a model: the body's colour and the meshes and sizes of its details.
struct Look {
  Color body;
  // A multiset ignores the order of the children but keeps repeats, so a model with two equal
  // studs differs from a model with one.
  std::multiset<std::string> details;
};

TEST(SkinsContent, EachSkinModelLooksDifferentAndBringsItsOwnInvincibilityEffects) {
  Shipped scene(1);
  const std::vector<TemplateRef>& pool = scene.All<InstantiatePlayerSkin>()[0]->SkinsPool;
  std::vector<Look> looks;
  for (const TemplateRef& skin : pool) {
    // Placed at the origin without rotation (glm::quat takes w first), so the world position
    // checked below is the offset built into the model itself.
    SceneObject& model = scene.engine.Instantiate(*skin, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    const std::string what = skin->Name();
    const PlayerSkinEffects* effects = model.FindInChildren<PlayerSkinEffects>();
    ASSERT_NE(effects, nullptr) << what;
    for (const ObjectRef* effect :
         {&effects->InvincibilityFollowEffect, &effects->InvincibilityBonusEffect, &effects->SpeedDashEffect}) {
      ASSERT_TRUE(*effect) << what;
      EXPECT_TRUE((*effect)->transform().IsDescendantOf(model.transform())) << what;
      EXPECT_FALSE((*effect)->activeSelf()) << what << ": hidden until the ball is invincible";
    }
    // The first renderer found in the model counts as its body; the loop over the children skips
    // it and treats the other renderers as details.
    MeshRenderer* body = model.FindInChildren<MeshRenderer>();
    ASSERT_NE(body, nullptr) << what;
    EXPECT_EQ(body->mesh, "sphere") << what;
    EXPECT_LT(glm::distance(body->transform().position(), glm::vec3(-0.005f, -0.51f, 0.0f)), 1e-4f)
        << what << ": the body sits on the ball's centre, below the placement offset";
    Look look{body->sharedMaterial->GetColor("_BaseColor"), {}};
    for (const Transform* child : model.transform().children()) {
      const SceneObject& part = child->object();
      const auto* renderer = part.Find<MeshRenderer>();
      if (!renderer || renderer == body) continue;
      ASSERT_NE(part.Find<SkinPart>(), nullptr) << what << " " << part.name() << ": hides with the body";
      EXPECT_EQ(part.Find<SkinPart>()->body.get(), body) << what;
      const glm::vec3 size = part.transform().localScale();
      // A detail is reduced to its mesh and its x and y scale. Its colour, place and z scale do
      // not count as a difference.
      look.details.insert(renderer->mesh + " " + std::to_string(size.x) + " " + std::to_string(size.y));
    }
    looks.push_back(look);
  }
  for (size_t a = 0; a < looks.size(); ++a) {
    // Starting at a + 1 compares each pair once and no model with itself: 6 looks give 15 pairs.
    for (size_t b = a + 1; b < looks.size(); ++b) {
      EXPECT_FALSE(looks[a].body == looks[b].body) << a << " and " << b << " share a colour";
      EXPECT_NE(looks[a].details, looks[b].details) << a << " and " << b << " share their details";
    }
  }
}

TEST(SkinsContent, EveryPartOfTheWornModelHidesAtDeathAndShowsAgainWhenPlayStarts) {
  Shipped scene(1);
  InstantiatePlayerSkin& placer = *scene.All<InstantiatePlayerSkin>()[0];
  BallController& ball = *scene.All<BallController>()[0];
  for (int32_t skin = 0; skin < static_cast<int32_t>(placer.SkinsPool.size()); ++skin) {
    SCOPED_TRACE(skin);
    // The selection must be written before UpdateSkin, which takes the skin to wear from it. The
    // frame after it lets the change settle before the renderers are gathered.
    GameManager::GameManagerInstance->SelectedSkinIndex = skin;
    placer.UpdateSkin();
    scene.engine.RunFrame(1.0f / 60.0f);
    std::vector<MeshRenderer*> renderers;
    for (MeshRenderer* renderer : scene.All<MeshRenderer>()) {
      // Gathered again for each skin from CurrentSkin, so the list holds the renderers of the
      // model worn now, at any depth below it.
      if (renderer->transform().IsDescendantOf(placer.CurrentSkin->transform())) renderers.push_back(renderer);
    }
    ASSERT_FALSE(renderers.empty());
    // Death comes first: the renderers must go off before the second pass can show that
    // PlayerAlive brings them back. It also leaves the ball alive for the next skin.
    for (const bool alive : {false, true}) {
      alive ? ball.PlayerAlive() : ball.PlayerDead();
      scene.engine.RunFrame(1.0f / 60.0f);
      for (const MeshRenderer* renderer : renderers) {
        EXPECT_EQ(renderer->enabled(), alive) << renderer->object().Path();
      }
    }
  }
}

}  // namespace
}  // namespace rp
