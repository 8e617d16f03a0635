#include "platform/render/mesh_renderer.h"

namespace rp {

Material& MeshRenderer::material() {
  if (!own_ || sharedMaterial != own_) {
    // Without a material the copy starts from the flat colour, so the object looks the same.
    Material source = sharedMaterial ? *sharedMaterial : Material("default");
    if (!sharedMaterial) source.SetColor(Material::kBaseColor, color);
    own_ = std::make_shared<Material>(source.MakeInstance());
    sharedMaterial = own_;
  }
  return *own_;
}

void MeshRenderer::SetMaterial(MaterialRef replacement) { sharedMaterial = std::move(replacement); }

}  // namespace rp
