#include "track/player_camera.h"

namespace rp {

void PlayerCamera::OnCreated() { bcs = engine().FindFirst<BallController>(); }

// Without a ball nothing can ask for this camera, so it goes off as well.
void PlayerCamera::OnFrame() {
  const BallController* ball = bcs.get();
  if (!ball) {
    LogError(
        "PlayerCamera.bcs is empty or removed (no BallController in the scene); "
        "the player camera switches off");
    object().SetActive(false);
    return;
  }
  if (!ball->UseStartCamera) object().SetActive(false);
}

void PlayerCamera::Describe(Describer<PlayerCamera>& d) {
  d.Doc("Deactivates its own object in every frame in which the ball's UseStartCamera is false.")
      .Field("bcs", &PlayerCamera::bcs, "the scene's first BallController (looked up when created)");
}

}  // namespace rp
