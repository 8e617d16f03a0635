#pragma once

#include <cstdint>
#include <string>

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"
#include "platform/ui/widgets.h"

namespace rp {

// One skin for sale on the shop screen: shows its price or that it is owned, and sells it for
// coins when the player has enough. An owned skin's buy button is hidden: there is nothing to buy.
class SkinOffer : public Component {
 public:
  int32_t skinIndex = 0;
  std::string skinName;
  int32_t price = 0;
  Ref<TextLabel> priceLabel;
  Ref<TextLabel> message;
  ObjectRef buyButton;

  void OnEnabled() override;

  void Buy();

  static void Describe(Describer<SkinOffer>& d);

 private:
  void ShowPrice();
  void Tell(std::string text);
};

}  // namespace rp
