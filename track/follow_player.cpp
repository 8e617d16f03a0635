#include "track/follow_player.h"

#include <cmath>
#include <string>

namespace rp {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Text(glm::vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

}  // namespace

void FollowPlayer::OnEnabled() {
  reported_ = false;
  StartRoutine(FollowEveryFrame());
}

// Resumed with the timed routines, after every frame hook, so the ball has already moved this
// frame wherever the two objects stand in the scene.
Routine FollowPlayer::FollowEveryFrame() {
  for (;;) {
    MoveToPlayer();
    co_await NextFrame{};
  }
}

void FollowPlayer::MoveToPlayer() {
  SceneObject* followed = player.get();
  const glm::vec3 target = followed ? followed->transform().position() + offset : glm::vec3(0.0f);
  if (followed && Finite(target)) {
    transform().SetPosition(target);
  } else if (!reported_) {
    ReportFault(followed != nullptr);
  }
}

// Once per enabling: the fault stays the same from frame to frame.
void FollowPlayer::ReportFault(bool playerFound) {
  reported_ = true;
  const std::string problem = playerFound ? "FollowPlayer.offset " + Text(offset) + " from the player at " +
                                                Text(player->transform().position()) + " gives no finite position"
                                          : std::string("FollowPlayer.player is empty or removed");
  LogError(problem + "; the follower stays where it is");
}

void FollowPlayer::Describe(Describer<FollowPlayer>& d) {
  d.Doc("Sets its object's world position to `player`'s plus `offset` every frame, after every frame hook.")
      .Field("player", &FollowPlayer::player, "the object followed, the ball")
      .Field("offset", &FollowPlayer::offset, "world-space offset from the followed object");
}

}  // namespace rp
