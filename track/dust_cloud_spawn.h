#pragma once

#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Raises a dust cloud where its object is when a solid contact with a platform begins. The cloud
// is left to its own template to clear away.
class DustCloudSpawn : public Component {
 public:
  TemplateRef dustcloud;

  void OnContactBegan(Collider& other) override;

  static void Describe(Describer<DustCloudSpawn>& d) {
    d.Doc("Makes a dustcloud at this object's position, unturned, when a solid contact with a \"Platform\" begins.")
        .Field("dustcloud", &DustCloudSpawn::dustcloud, "the dust effect, made afresh for each contact");
  }
};

}  // namespace rp
