#include "track/waypoint.h"

namespace rp {

void Waypoint::OnCreated() {
  // Children wake after their parent's hooks, so they do not count as active yet.
  meshRenderer = object().FindInChildren<MeshRenderer>();
  // The tint's own copy of the material is made now, at load, not at the first pass in play.
  if (MeshRenderer* renderer = meshRenderer.get()) renderer->PrepareOwnMaterial();
}

void Waypoint::OnTriggerEntered(Collider&) {
  meshRenderer->material().SetColor(Material::kBaseColor, Color{0, 1, 0, 1});
}

void Waypoint::OnTriggerLeft(Collider&) { meshRenderer->material().SetColor(Material::kBaseColor, Color{1, 1, 1, 1}); }

}  // namespace rp
