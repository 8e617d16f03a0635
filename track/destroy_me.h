#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Removes its object DestroyTimeDelay seconds of game time after play first starts.
class DestroyMe : public Component {
 public:
  float DestroyTimeDelay = 0.0f;

  void OnFrame() override;

  static void Describe(Describer<DestroyMe>& d) {
    d.Doc("Removes its object DestroyTimeDelay seconds after GameManager.StartGame is first seen set.")
        .Field("DestroyTimeDelay", &DestroyMe::DestroyTimeDelay, "seconds of game time from the start of play");
  }

 private:
  bool requested_ = false;
  bool noManagerReported_ = false;
};

}  // namespace rp
