#pragma once

#include "platform/core/engine.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// The ball's soft shadow. Its discs are made from `shadow` beside the scene's roots, not below the
// ball, so that the first renderer below the ball stays the skin's body (the renderer the ball hides
// at death); every frame they follow this object and show only while the ball's body collider is on.
class BallShadow : public Component {
 public:
  TemplateRef shadow;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnRemoved() override;

  static void Describe(Describer<BallShadow>& d) {
    d.Doc(
         "Makes the discs of `shadow` at the scene's top level; every frame they follow this object and show "
         "only while the collider of the object it lies under is switched on.")
        .Field("shadow", &BallShadow::shadow, "the shadow's discs");
  }

 private:
  void Follow(SceneObject& discs);
  void CollectRenderers(SceneObject& below);
  ObjectRef discs_;
  Ref<SphereCollider> body_;                  // the ball's, found once
  std::vector<Ref<MeshRenderer>> renderers_;  // the discs', found once
};

}  // namespace rp
