#pragma once

#include "game_state/progress.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

// Shows the stored coin total on its own text label, read afresh every frame, so every write by
// any part of the game shows on the next frame.
class CoinCounter : public Component {
 public:
  Ref<TextLabel> Cointext;

  void OnEnabled() override;
  void OnFirstFrame() override;
  void OnFrame() override;

  static void Describe(Describer<CoinCounter>& d);

 private:
  void Show();
  WatchedInt coins_{keys::Coins};
};

// Holds a reference for scenes that carry it; flying coin images head for the screen flow's
// counter anchor instead.
class CoinCounterPosition : public Component {
 public:
  ObjectRef CoinCounterPos;

  static void Describe(Describer<CoinCounterPosition>& d) {
    d.Doc("Holds a reference to the coin counter; nothing reads it.")
        .Field("CoinCounterPos", &CoinCounterPosition::CoinCounterPos, "not read");
  }
};

}  // namespace rp
