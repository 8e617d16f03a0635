#include "platform/anim/pose_blend.h"

#include <cmath>

#include "platform/core/engine.h"

namespace rp {

void PoseBlend::OnEnabled() {
  elapsed_ = 0.0f;
  reported_ = false;
  Apply();
}

void PoseBlend::OnFrame() {
  elapsed_ += engine().time().deltaTime();
  Apply();
}

void PoseBlend::Apply() {
  const SceneObject* start = from.get();
  const SceneObject* end = to.get();
  if (!start || !end) {
    if (!reported_) Report(std::string(start ? "to" : "from") + " is empty or removed; the pose is left as it is");
    return;
  }
  const float share = Ease(easing, Share());
  transform().SetPosition(glm::mix(start->transform().position(), end->transform().position(), share));
  transform().SetRotation(glm::slerp(start->transform().rotation(), end->transform().rotation(), share));
}

// A duration of 0 or less, or one that is not a number, goes straight to the end pose.
float PoseBlend::Share() {
  if (duration > 0.0f && std::isfinite(duration)) return elapsed_ / duration;
  if (!reported_) Report("duration is " + std::to_string(duration) + "; the blend jumps to the end pose");
  return 1.0f;
}

// Once per enabling: the fault stays the same from frame to frame.
void PoseBlend::Report(const std::string& problem) {
  reported_ = true;
  LogError("PoseBlend." + problem);
}

}  // namespace rp
