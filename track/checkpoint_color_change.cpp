/*
 * Swaps a checkpoint marker's material for the selected skin's when an object tagged Player enters
 * its trigger.
 */
#include "track/checkpoint_color_change.h"

#include "game_state/game_manager.h"
#include "platform/physics/collider.h"

namespace rp {

void CheckpointColorChange::OnCreated() { rend = object().Find<MeshRenderer>(); }

void CheckpointColorChange::OnTriggerEntered(Collider& other) {
  if (!other.object().CompareTag("Player")) return;
  const int32_t skin = GameManager::GameManagerInstance->SelectedSkinIndex;
  // The range is tested before the element is read: with 3 materials, index 3 is refused without
  // touching the vector.
  if (skin < 0 || size_t(skin) >= materials.size() || !materials[skin]) {
    LogError("CheckpointColorChange.materials has no entry for skin index " + std::to_string(skin) + " (" +
             std::to_string(materials.size()) + " entries); the marker keeps its material");
    return;
  }
  rend->SetMaterial(materials[skin]);
}

}  // namespace rp
