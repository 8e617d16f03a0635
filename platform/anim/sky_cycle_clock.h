#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// The loading scene's animated sky: a progress in percent that runs from 0 to 100 over
// `duration` seconds of game time and starts again.
class SkyCycleClock : public Component {
 public:
  float duration = 3.0f;
  float progress = 0.0f;

  void OnFrame() override;

  static void Describe(Describer<SkyCycleClock>& d) {
    d.Doc("A clock that reports a progress from 0 to 100 over its cycle and wraps back at 100.")
        .Field("duration", &SkyCycleClock::duration, "seconds of one cycle")
        .Field("progress", &SkyCycleClock::progress, "percent of the cycle done");
  }
};

}  // namespace rp
