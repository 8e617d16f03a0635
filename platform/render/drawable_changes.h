#pragma once

#include <cstdint>

#include "platform/core/frame_loop.h"

namespace rp {

// Counts the times a mesh renderer or particle system went live or stopped being live, so that a
// frame's drawing keeps its list of them until the count moves instead of walking every object.
struct DrawableChanges : EngineService {
  uint64_t count = 0;
};

}  // namespace rp
