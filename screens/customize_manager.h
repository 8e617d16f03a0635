#pragma once

#include <vector>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// The customize screen's holder of the skin templates. Buying and wearing are done by the
// screens' skin rows (SkinOffer, SkinChoice); BuySkin stays for buttons that name it.
class CustomizeManager : public Component {
 public:
  std::vector<TemplateRef> SkinsPool;

  void BuySkin() {}

  static void Describe(Describer<CustomizeManager>& d) {
    d.Doc("The customize screen's list of skin templates; nothing reads it.")
        .Field("SkinsPool", &CustomizeManager::SkinsPool, "the skin templates, in skin order")
        .Operation("BuySkin", &CustomizeManager::BuySkin, "does nothing; the shop's rows sell skins");
  }
};

}  // namespace rp
