#pragma once

#include "platform/core/component.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// The soft shadow under the ball: its renderers (on this object and below) are shown only while
// the ball's body is, which the ball's collider tells, so a dead ball leaves no shadow behind.
class BallShadow : public Component {
 public:
  void OnFrame() override;

  static void Describe(Describer<BallShadow>& d) {
    d.Doc("Shows the renderers below it only while the collider of the object it lies under is switched on.");
  }

 private:
  void Show(SceneObject& below, bool on);
};

}  // namespace rp
