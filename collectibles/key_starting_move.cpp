/*
 * Sets its object's position once from two fixed points and the frame time, then only watches for
 * the end point. No later frame continues the move.
 */
#include "collectibles/key_starting_move.h"

#include <algorithm>

namespace rp {
namespace {

constexpr glm::vec3 kStart{0.0f, 6.0f, 0.0f};
constexpr glm::vec3 kEnd{0.0f, 2.0f, 0.0f};
constexpr float kShareOfFrameTime = 5.0f;

}  // namespace

void KeyStartingMove::OnFirstFrame() {
  StartPos = kStart;
  EndPos = kEnd;
  // A 0.02 s frame gives a share of 0.1 and a height of 6 - 4 x 0.1 = 5.6. From 0.2 s up the clamp
  // holds it at 1, so the object lands on the end and does not overshoot.
  const float share = std::clamp(kShareOfFrameTime * engine().time().deltaTime(), 0.0f, 1.0f);
  transform().SetPosition(StartPos + (EndPos - StartPos) * share);
}

void KeyStartingMove::OnFrame() {
  // An exact comparison: a position merely close to the end does not log.
  if (transform().position() == EndPos) engine().log().Info("moved");
}

void KeyStartingMove::Describe(Describer<KeyStartingMove>& d) {
  d.Doc(
       "Before its first frame puts its object 5 x the frame time (at most all) of the way from (0, 6, 0) to (0, 2, "
       "0); "
       "logs \"moved\" each frame it stands at the end.")
      .Field("StartPos", &KeyStartingMove::StartPos, "where the placement starts from (set before the first frame)")
      .Field("EndPos", &KeyStartingMove::EndPos, "where it heads (set before the first frame)");
}

}  // namespace rp
