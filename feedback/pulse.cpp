/*
 * Drives the scale from a cosine of real time, always multiplying the resting scale rather than
 * the current one, so beats do not add up.
 */
#include "feedback/pulse.h"

#include <cmath>
#include <numbers>

#include "platform/core/engine.h"

namespace rp {

void Pulse::OnEnabled() {
  rest_ = transform().localScale();
  clock_ = 0.0f;
}

void Pulse::OnDisabled() { transform().SetLocalScale(rest_); }

void Pulse::OnFrame() {
  clock_ += engine().time().unscaledDeltaTime();
  // Starts at 0 without a jump; at rate 1.2 it peaks after about 0.417 s, giving 1.08 times rest.
  const float swing = 0.5f - 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * rate * clock_);
  transform().SetLocalScale(rest_ * (1.0f + amount * swing));
}

void Pulse::Describe(Describer<Pulse>& d) {
  d.Doc("Swings its object's scale between rest and 1 + amount, in real time.")
      .Field("amount", &Pulse::amount, "share added to the resting scale at the top of a beat")
      .Field("rate", &Pulse::rate, "beats a second");
}

}  // namespace rp
