#pragma once

#include <memory>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/frame_loop.h"
#include "platform/path/track_curve.h"

namespace rp {

// Curves baked for the engine's tracks, shared by every track with the same world points: a
// level loaded again (a restart) finds its curve baked already. Keeps the few asked for last.
class BakedCurves : public EngineService {
 public:
  static constexpr size_t kKept = 4;

  std::shared_ptr<const TrackCurve> Get(std::span<const glm::vec3> worldPoints, bool closed);
  size_t size() const { return recent_.size(); }

 private:
  struct Entry {
    std::vector<glm::vec3> points;
    bool closed;
    std::shared_ptr<const TrackCurve> curve;
  };
  std::vector<Entry> recent_;  // the one asked for last at the back
};

// A curve baked on its own, for tracks that no engine runs.
std::shared_ptr<const TrackCurve> BakeCurve(std::span<const glm::vec3> worldPoints, bool closed);

}  // namespace rp
