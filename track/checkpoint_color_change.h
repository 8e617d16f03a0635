#pragma once

#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A checkpoint marker that takes on the selected skin's material when the ball passes, and keeps it.
class CheckpointColorChange : public Component {
 public:
  std::vector<MaterialRef> materials;
  Ref<MeshRenderer> rend;

  void OnCreated() override;
  void OnTriggerEntered(Collider& other) override;

  static void Describe(Describer<CheckpointColorChange>& d) {
    d.Doc("Switches its renderer to the selected skin's material when the ball enters.")
        .Field("materials", &CheckpointColorChange::materials, "one material per skin, by skin index")
        .Field("rend", &CheckpointColorChange::rend, "the marker's renderer on this object (looked up)");
  }
};

}  // namespace rp
