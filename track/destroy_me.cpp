#include "track/destroy_me.h"

#include "game_state/game_manager.h"

namespace rp {

// Only the first request counts, so it is made once: asking again every frame would change nothing
// but would queue a removal each frame.
void DestroyMe::OnFrame() {
  if (requested_) return;
  GameManager* gm = GameManager::GameManagerInstance.get();
  if (!gm) {
    if (!noManagerReported_) {
      noManagerReported_ = true;
      LogError("DestroyMe finds no game manager (GameManager.GameManagerInstance is empty); it waits for one");
    }
    return;
  }
  if (!gm->StartGame) return;
  requested_ = true;
  engine().RemoveAfter(object(), DestroyTimeDelay);
}

}  // namespace rp
