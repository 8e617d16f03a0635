#pragma once

#include "platform/core/engine.h"
#include "platform/path/track_path.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Rides the level's key along its track path once play has begun: fast up to HalfwayDistance,
// slower after it. The key can be touched only past half of that distance, where the gate
// switches its collider object on.
class KeyPickupController : public Component {
 public:
  Ref<TrackPath> trackPath;
  ObjectRef KeyCollider;
  float SpeedBeforeHalfway = 5.0f;
  float SpeedAfterHalfway = 2.0f;
  bool isMoving = false;
  float distanceTravelled = 0.0f;
  float HalfwayDistance = 0.0f;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Describer<KeyPickupController>& d);

 private:
  void Ride(const TrackPath& path);
  void ApplyGate();

  Signal<>::Token pathChangedToken_ = 0;
};

}  // namespace rp
