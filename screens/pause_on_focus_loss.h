#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Pauses play when the window loses focus or the app goes to the background, as the pause button
// would, so a player who comes back finds the ball where it was. Only while the in-game panel is
// shown; menus are left alone. Coming back does not resume: the player does that.
class PauseOnFocusLoss : public Component {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
  // What a focus loss does; public so a recorded session can replay one.
  void OnFocusLost();

  static void Describe(Describer<PauseOnFocusLoss>& d);

 private:
  Signal<>::Token token_ = 0;
};

}  // namespace rp
