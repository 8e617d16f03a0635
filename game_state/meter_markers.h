#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Markers that scenes may put on the meter's bars; nothing reads them.
class InvincibilityBar : public Component {
 public:
  static void Describe(Describer<InvincibilityBar>& d) { d.Doc("Marks the invincibility bar; no behaviour."); }
};

class NotInvincibilityBar : public Component {
 public:
  static void Describe(Describer<NotInvincibilityBar>& d) { d.Doc("Marks the meter bar; no behaviour."); }
};

// A marker with a flag of its own that nothing reads; the ball's real flag is on CheckpointInvincibility.
class cpi : public Component {  // NOLINT: the name scenes use
 public:
  bool isInvincible = false;
  static void Describe(Describer<cpi>& d) {
    d.Doc("A marker with an unused flag; the ball's flag lives on CheckpointInvincibility.")
        .Field("isInvincible", &cpi::isInvincible);
  }
};

}  // namespace rp
