#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Hands the trigger events of the colliders on its object to the components of its parent
// object, so that a part of an object (one that is switched on and off on its own) can be the
// volume the whole object reacts to.
class TriggerRelay : public Component {
 public:
  void OnTriggerEntered(Collider& other) override;
  void OnTriggerLeft(Collider& other) override;

  static void Describe(Describer<TriggerRelay>& d) {
    d.Doc("Passes the trigger entered and left events of its object's colliders on to the components of its parent.");
  }
};

}  // namespace rp
