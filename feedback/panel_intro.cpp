/*
 * Moves content between an offset start and the resting pose read once at creation. Enabling
 * restarts the clock, frames advance it until the move is done, and disabling puts the content at
 * rest. Every pose is computed from the stored rest, so repeated showings cannot drift.
 */
#include "feedback/panel_intro.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace rp {

void PanelIntro::OnCreated() {
  restPosition_ = Content().localPosition();
  restScale_ = Content().localScale();
}

void PanelIntro::OnEnabled() {
  clock_ = 0.0f;
  done_ = false;
  // Places the start pose at once, before the first frame update moves the clock.
  Place(0.0f);
}

void PanelIntro::OnDisabled() { Place(1.0f); }

void PanelIntro::OnFrame() {
  if (done_) return;
  clock_ += engine().time().unscaledDeltaTime();
  // With a delay of 0.2 and a duration of 0.3, a clock of 0.35 gives progress 0.5.
  const float progress = duration > 0.0f ? std::clamp((clock_ - delay) / duration, 0.0f, 1.0f) : 1.0f;
  Place(clock_ < delay ? 0.0f : progress);
  done_ = progress >= 1.0f;
}

Transform& PanelIntro::Content() const { return content.IsMissing() ? transform() : content->transform(); }

// Before the delay is over the content has no size, so it is neither drawn nor touched.
void PanelIntro::Place(float progress) {
  Transform& moved = Content();
  if (progress <= 0.0f && clock_ < delay) {
    moved.SetLocalScale(glm::vec3(0.0f));
    return;
  }
  const float eased = Ease(easing, progress);
  // OutBack passes 1 before it settles, so the content briefly overshoots its rest in both place
  // and size.
  moved.SetLocalPosition(restPosition_ + offset * (1.0f - eased));
  moved.SetLocalScale(restScale_ * (fromScale + (1.0f - fromScale) * eased));
}

void PanelIntro::Describe(Describer<PanelIntro>& d) {
  d.Doc("Slides and grows a panel's content in each time the panel is shown, in real time.")
      .Field("content", &PanelIntro::content, "the object moved; null moves this object")
      .Field("offset", &PanelIntro::offset, "where the content starts, from where it rests (screen pixels)")
      .Field("fromScale", &PanelIntro::fromScale, "share of its resting scale the content starts at")
      .Field("duration", &PanelIntro::duration, "seconds the move takes")
      .Field("delay", &PanelIntro::delay, "seconds before the move, while the content is not drawn")
      .Field("easing", &PanelIntro::easing);
}

}  // namespace rp
