#include "platform/render/mesh_renderer.h"

#include "platform/core/scene_object.h"
#include "platform/path/track_path.h"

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

namespace {

// Sixteen cross-sections (eight units at the usual step) a piece: small enough to pass over what
// is out of view, large enough that a shipped level has a few dozen.
constexpr size_t kRoadChunkTriangles = 96;

}  // namespace

void MeshRenderer::OnEnabled() {
  if (mesh == "road") RoadChunks();
}

// A few points, cheap to compare each frame; a path bakes its world points only when they change.
const std::vector<Mesh>* MeshRenderer::RoadChunks() {
  const TrackPath* path = object().Find<TrackPath>();
  if (!path) return nullptr;
  if (!road_.built || road_.points != path->points() || road_.closed != path->IsClosed()) {
    road_.built = true;
    road_.points = path->points();
    road_.closed = path->IsClosed();
    road_.chunks = SplitIntoChunks(BuildRoad(*path), kRoadChunkTriangles);
    road_.bounds = BuildBoundsTree(road_.chunks);
  }
  return &road_.chunks;
}

}  // namespace rp
