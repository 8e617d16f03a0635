/*
 * Lets the player wear an owned skin and lists the owned skins on the customize screen. Wear sends
 * the choice to the game manager, the ball's model and the store, then asks the enclosing SkinList
 * to redraw. Refresh works everything out again from the ownership mask and the selected index, so
 * the rows hold no state of their own.
 */
#include "skins/skin_list.h"

#include "feedback/haptics_manager.h"
#include "game_state/game_manager.h"
#include "skins/instantiate_player_skin.h"
#include "skins/skin_ownership.h"

namespace rp {

void SkinChoice::Wear() {
  if (!skins::IsOwned(*this, skinIndex)) {
    LogError("SkinChoice.skinIndex " + std::to_string(skinIndex) + " is not owned; the skin stays as it is");
    return;
  }
  GameManager& gm = *GameManager::GameManagerInstance;
  // Must come before UpdateSkin and Refresh, which both read the selected index from the game
  // manager.
  gm.SelectedSkinIndex = skinIndex;
  SceneObject* ball = engine().FindWithTag("Player");
  // A scene without a ball, or a ball without a placer, still gets the choice recorded.
  if (auto* placer = ball ? ball->Find<InstantiatePlayerSkin>() : nullptr) placer->UpdateSkin();
  gm.UpdateSkinIndex();
  HapticsManager::PlaySelection(engine());
  if (auto* list = object().FindInAncestors<SkinList>()) list->Refresh();
}

void SkinChoice::Describe(Describer<SkinChoice>& d) {
  d.Doc("A skin row of the customize screen.")
      .Field("skinIndex", &SkinChoice::skinIndex, "the skin, in the order of the skin tables")
      .Field("status", &SkinChoice::status, "shows WORN for the selected skin, else WEAR")
      .Operation("Wear", &SkinChoice::Wear, "select the skin, show it on the ball and store the index");
}

void SkinList::OnEnabled() { Refresh(); }

void SkinList::Refresh() {
  const uint32_t owned = skins::OwnedMask(*this);
  // Without a game manager this is -1, which matches no shown row, so each one reads WEAR.
  const int32_t worn = GameManager::GameManagerInstance ? GameManager::GameManagerInstance->SelectedSkinIndex : -1;
  int shown = 0;
  for (const Ref<SkinChoice>& row : rows) {
    const int32_t skin = row->skinIndex;
    // Bit n of the mask stands for skin n: a mask of 5 means skins 0 and 2. The range test comes
    // first because shifting by a negative count is undefined.
    const bool isOwned = skin >= 0 && skin < skins::kMaxSkins && ((owned >> skin) & 1u);
    row->object().SetActive(isOwned);
    if (!isOwned) continue;
    // The counter advances only for owned rows, so hidden ones leave no gap. Owning skins 0 and 2
    // with the default layout puts them at y 300 and 430.
    row->transform().SetPosition(glm::vec3(firstRow.x, firstRow.y + rowStep * static_cast<float>(shown++), 0.0f));
    row->status->text = skin == worn ? "WORN" : "WEAR";
  }
}

void SkinList::Describe(Describer<SkinList>& d) {
  d.Doc("The customize screen's list of owned skins, refreshed when it opens and after each choice.")
      .Field("rows", &SkinList::rows, "one row per skin")
      .Field("firstRow", &SkinList::firstRow, "screen position of the first shown row")
      .Field("rowStep", &SkinList::rowStep, "screen pixels from one shown row to the next")
      .Operation("Refresh", &SkinList::Refresh, "show the owned skins' rows and mark the worn one");
}

}  // namespace rp
