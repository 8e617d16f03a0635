/*
 * Checks how the selected skin's model gets onto the ball: placed at the first frame, replaced on
 * UpdateSkin, and turned and moved with the ball from then on. The tests set SelectedSkinIndex,
 * which the placer reads when it updates, and look at the models in the scene. A replaced model
 * stays until the end of the frame, so counts are taken after a further frame.
 */
#include "skins/instantiate_player_skin.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "tests/skins/skins_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LogCapture;
using testing::SkinModels;
using testing::WithSkins;

// Looks the ball up on each call, as a scene load brings a new one. It needs a loaded scene whose
// Player carries the component.
InstantiatePlayerSkin& Placer(Game& game) { return *game.engine.FindWithTag("Player")->Find<InstantiatePlayerSkin>(); }

TEST(InstantiatePlayerSkin, BeforeTheBallsFirstFrameTheSelectedSkinsModelIsPlacedOnIt) {
  Game game(2, WithSkins());
  ASSERT_TRUE(game.engine.LoadNow(1));
  EXPECT_TRUE(SkinModels(game.engine).empty()) << "nothing is placed before the first frame";
  // Set between the load and the first frame, so "Skin2" appears only if the selection is read at
  // that frame.
  game.gm().SelectedSkinIndex = 2;
  game.Frames(1);
  const auto models = SkinModels(game.engine);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0]->name(), "Skin2");
  EXPECT_EQ(Placer(game).CurrentSkin.get(), models[0]);

  game.Load(2);
  game.Frames(1);
  ASSERT_EQ(SkinModels(game.engine).size(), 1u);
  EXPECT_EQ(SkinModels(game.engine)[0]->name(), "Skin2") << "every load shows the selection";
}

TEST(InstantiatePlayerSkin, TwoUpdatesInOneFrameLeaveOnlyTheLastModel) {
  Game game(1, WithSkins());
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  InstantiatePlayerSkin& placer = Placer(game);
  game.gm().SelectedSkinIndex = 1;
  placer.UpdateSkin();
  game.gm().SelectedSkinIndex = 2;
  placer.UpdateSkin();
  // One model from the first frame and one from each update; the two older ones go when the frame
  // ends.
  EXPECT_EQ(SkinModels(game.engine).size(), 3u) << "removal waits for the end of the frame";
  game.Frames(1);
  const auto models = SkinModels(game.engine);
  ASSERT_EQ(models.size(), 1u);
  EXPECT_EQ(models[0]->name(), "Skin2");
  EXPECT_EQ(placer.CurrentSkin.get(), models[0]);
}

TEST(InstantiatePlayerSkin, TheModelStartsUnturnedAtTheOffsetAndThenTurnsWithTheBall) {
  Game game(1, WithSkins());
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  Transform& ball = game.engine.FindWithTag("Player")->transform();
  const glm::quat turned = glm::angleAxis(glm::radians(70.0f), glm::normalize(glm::vec3(0.3f, 1.0f, 0.2f)));
  // The ball is turned before placement to show that its rotation affects neither the model's
  // starting rotation nor the direction of the offset.
  ball.SetRotation(turned);
  InstantiatePlayerSkin& placer = Placer(game);
  placer.offset = glm::vec3(0.5f, 1.0f, -0.25f);
  placer.UpdateSkin();
  Transform& model = placer.CurrentSkin->transform();
  // A quaternion and its negative describe the same rotation, so the absolute dot product is 1
  // when the rotations agree.
  EXPECT_NEAR(glm::abs(glm::dot(model.rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
  const glm::vec3 atPlacement = model.position() - ball.position();
  EXPECT_NEAR(glm::distance(atPlacement, placer.offset), 0.0f, 1e-5f);
  EXPECT_EQ(model.parent(), &ball);

  const glm::quat more = glm::angleAxis(glm::radians(40.0f), glm::vec3(0, 0, 1));
  ball.SetRotation(more * turned);
  ball.SetPosition(ball.position() + glm::vec3(0, 0, 3));
  // Only the turn made after placement applies to the offset. Using more * turned here would
  // wrongly include the turn the ball already had.
  EXPECT_NEAR(glm::distance(model.position() - ball.position(), more * placer.offset), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::abs(glm::dot(model.rotation(), more)), 1.0f, 1e-5f);
}

TEST(InstantiatePlayerSkin, AnIndexWithoutAModelIsReportedAndKeepsTheModelThatIsOn) {
  struct Case {
    int32_t index;
    bool nullEntry;
  };
  // One index below the pool, one past its end, and one inside it whose entry is emptied first.
  for (const Case c : {Case{-1, false}, Case{3, false}, Case{1, true}}) {
    SCOPED_TRACE(c.index);
    Game game(1, WithSkins());
    ASSERT_TRUE(game.engine.LoadNow(1));
    game.Frames(1);
    InstantiatePlayerSkin& placer = Placer(game);
    if (c.nullEntry) placer.SkinsPool[1].reset();
    // Kept as a pointer because the old model has to survive; a new model of the same skin would
    // not do.
    SceneObject* before = placer.CurrentSkin.get();
    LogCapture log(game.engine.log());
    game.gm().SelectedSkinIndex = c.index;
    placer.UpdateSkin();
    game.Frames(1);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "InstantiatePlayerSkin.SkinsPool has no entry for skin index " + std::to_string(c.index)));
    ASSERT_EQ(SkinModels(game.engine).size(), 1u);
    EXPECT_EQ(SkinModels(game.engine)[0], before);
  }
}

TEST(InstantiatePlayerSkin, AModelRemovedByOthersCountsAsNone) {
  Game game(1, WithSkins());
  ASSERT_TRUE(game.engine.LoadNow(1));
  game.Frames(1);
  InstantiatePlayerSkin& placer = Placer(game);
  // Removes the model without telling the placer, whose reference turns missing once the frame
  // ends. The next update must then place a new model and not trip over the old reference.
  game.engine.Remove(*placer.CurrentSkin);
  game.Frames(1);
  EXPECT_TRUE(placer.CurrentSkin.IsMissing());
  placer.UpdateSkin();
  game.Frames(1);
  ASSERT_EQ(SkinModels(game.engine).size(), 1u);
  EXPECT_EQ(placer.CurrentSkin.get(), SkinModels(game.engine)[0]);
}

}  // namespace
}  // namespace rp
