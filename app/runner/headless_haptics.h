#pragma once

#include "app/runner/event_log.h"
#include "platform/core/frame_time.h"
#include "platform/haptics/haptics.h"

namespace rp {

// Feels nothing; reports each felt pattern as a `haptic` event.
class HeadlessHaptics : public HapticsOutput {
 public:
  HeadlessHaptics(EventLog& events, const FrameTime& time) : events_(events), time_(time) {}
  void Play(HapticPattern pattern, const HapticOptions&) override {
    if (events_.enabled()) events_.Write(time_.frameCount(), "haptic", {{"pattern", HapticPatternName(pattern)}});
  }

 private:
  EventLog& events_;
  const FrameTime& time_;
};

}  // namespace rp
