#pragma once

#include "platform/render/mesh_renderer.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A detail of a skin model (a band, a fin, a crown) that is shown exactly while the model's body
// is: the ball hides and shows only its first renderer, the body, at death and at the start of play.
class SkinPart : public Component {
 public:
  Ref<MeshRenderer> body;

  void OnCreated() override { own_ = object().Find<MeshRenderer>(); }
  void OnFrame() override { own_->SetEnabled(body->enabled()); }

  static void Describe(Describer<SkinPart>& d) {
    d.Doc("Shows its object's renderer exactly while the skin model's body renderer is on.")
        .Field("body", &SkinPart::body, "the skin model's body renderer");
  }

 private:
  Ref<MeshRenderer> own_;
};

}  // namespace rp
