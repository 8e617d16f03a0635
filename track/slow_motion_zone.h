#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A trigger volume over a stretch of track that slows the whole game while the ball is inside: the
// ball entering sets the time scale to slowDownValue and shortens the physics step with it, so
// steps keep their real-time rate; any collider leaving puts both back to 1 and 0.02 s. A ball that
// dies inside leaves no left event, so a zone that goes away while in force ends it as well.
class SlowMotionZone : public Component {
 public:
  float slowDownValue = 0.5f;
  ObjectRef SpeedEffect;

  void OnDisabled() override;
  void OnTriggerEntered(Collider& other) override;
  void OnTriggerLeft(Collider& other) override;

  template <class Derived>
  static void DescribeCommon(Describer<Derived>& d) {
    d.Field("slowDownValue", &SlowMotionZone::slowDownValue,
            "time scale inside the zone; 0 or below, or not a number, is reported and counts as 1")
        .Field("SpeedEffect", &SlowMotionZone::SpeedEffect, "shown while the zone is active");
  }

 private:
  void ShowEffect(bool shown);
  void End();

  bool inForce_ = false;  // the ball entered and nothing has left since
};

class SlowMo : public SlowMotionZone {
 public:
  static void Describe(Describer<SlowMo>& d) {
    d.Doc(
        "Slow-motion zone: the ball entering sets the time scale to slowDownValue and the physics step to it "
        "times 0.02 s and shows SpeedEffect; any collider leaving, or the zone going away while in force, sets 1 "
        "and 0.02 s and hides it.");
    DescribeCommon(d);
  }
};

class SlowMotionTrigger : public SlowMotionZone {
 public:
  static void Describe(Describer<SlowMotionTrigger>& d) {
    d.Doc("Slow-motion zone, the same as SlowMo.");
    DescribeCommon(d);
  }
};

// A lighter slow-motion zone: only the ball entering and leaving count, the physics step is left
// alone, there is no effect object, and each change is logged. Going away while in force ends it.
class SlowdownScript : public Component {
 public:
  float slowDownValue = 0.5f;

  void OnDisabled() override;
  void OnTriggerEntered(Collider& other) override;
  void OnTriggerLeft(Collider& other) override;

  static void Describe(Describer<SlowdownScript>& d) {
    d.Doc(
         "Slow-motion zone for the ball alone: its entering sets the time scale to slowDownValue (logging "
         "\"slowmo Enter\"), its leaving sets 1 (logging \"slowmo exit\"), and so does the zone going away "
         "while in force; the physics step is not changed.")
        .Field("slowDownValue", &SlowdownScript::slowDownValue,
               "time scale inside the zone; 0 or below, or not a number, is reported and counts as 1");
  }

 private:
  bool inForce_ = false;  // the ball entered and has not left since
};

}  // namespace rp
