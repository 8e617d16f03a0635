#pragma once

#include "platform/core/component.h"
#include "platform/plugins/reward_calendar.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A short burst of coin pictures from a claimed calendar day to the coin counter, for the look
// of it: the coins themselves are credited by the claim, so these fly and are put away.
class ClaimCoinBurst : public Component {
 public:
  Ref<RewardCalendar> calendar;
  TemplateRef coinImage;  // a picture only: nothing on it may credit coins
  ObjectRef target;       // where the coins fly to
  int32_t count = 8;
  float duration = 0.6f;
  float spread = 50.0f;  // screen pixels around the day they start from

  void OnEnabled() override;
  void OnDisabled() override;
  void Burst(int32_t dayNumber);

  static void Describe(Describer<ClaimCoinBurst>& d);

 private:
  Signal<int32_t>::Token token_ = 0;
};

}  // namespace rp
