#pragma once

#include "game_state/progress.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

// Shows the stored key total on the label of its own object, every frame.
class KeyCounter : public Component {
 public:
  Ref<TextLabel> KeyText;

  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Describer<KeyCounter>& d);

 private:
  void ShowTotal(TextLabel* label);
  WatchedInt keys_{keys::Keys, 0};
};

}  // namespace rp
