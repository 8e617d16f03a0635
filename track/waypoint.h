#pragma once

#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A checkpoint marker that shows green while something is inside its volume and white after
// anything leaves it. It tints its renderer's own material, so markers sharing one stay apart.
class Waypoint : public Component {
 public:
  Ref<MeshRenderer> meshRenderer;

  void OnCreated() override;
  void OnTriggerEntered(Collider& other) override;
  void OnTriggerLeft(Collider& other) override;

  static void Describe(Describer<Waypoint>& d) {
    d.Doc("Tints its marker green on any enter and white on any leave.")
        .Field("meshRenderer", &Waypoint::meshRenderer, "the marker's renderer on this object or below (looked up)");
  }
};

}  // namespace rp
