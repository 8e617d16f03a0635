/*
 * Keeps one skin model attached to the ball. UpdateSkin reads the selected index from the game
 * manager, checks it against the pool, then swaps the old model for a new one. Callers must
 * therefore set SelectedSkinIndex before asking for an update.
 */
#include "skins/instantiate_player_skin.h"

#include <string>

#include "game_state/game_manager.h"

namespace rp {

void InstantiatePlayerSkin::OnFirstFrame() { UpdateSkin(); }

// An index without a model keeps the model that is on the ball, so the ball never goes invisible.
void InstantiatePlayerSkin::UpdateSkin() {
  const int32_t skin = GameManager::GameManagerInstance->SelectedSkinIndex;
  // The range is tested before the slot is read, and an empty slot counts as missing. With 3
  // entries, index 2 is the last accepted.
  if (skin < 0 || size_t(skin) >= SkinsPool.size() || !SkinsPool[skin]) {
    LogError("InstantiatePlayerSkin.SkinsPool has no entry for skin index " + std::to_string(skin) + " (" +
             std::to_string(SkinsPool.size()) + " entries); no model placed");
    return;
  }
  // Removal waits until the new entry has passed the checks.
  if (SceneObject* old = CurrentSkin.get()) engine().Remove(*old);
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  // The model is placed at the ball's position plus offset, unrotated, and only then made its
  // child.
  SceneObject& model = engine().Instantiate(*SkinsPool[skin], transform().position() + offset, identity);
  CurrentSkin = model;
  model.transform().SetParent(&transform(), true);
}

void InstantiatePlayerSkin::Describe(Describer<InstantiatePlayerSkin>& d) {
  d.Doc("Places the selected skin's model on the ball before its first frame and at every UpdateSkin.")
      .Field("SkinsPool", &InstantiatePlayerSkin::SkinsPool, "one skin model per skin, in skin order")
      .Field("CurrentSkin", &InstantiatePlayerSkin::CurrentSkin, "the model placed last; none before the first")
      .Field("offset", &InstantiatePlayerSkin::offset, "where the model goes relative to the ball, in world axes")
      .Operation("UpdateSkin", &InstantiatePlayerSkin::UpdateSkin, "replace the model with the selected skin's");
}

}  // namespace rp
