#include "platform/render/mesh_renderer.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/path/baked_curves.h"
#include "platform/path/track_path.h"
#include "platform/render/drawable_changes.h"

namespace rp {

Material& MeshRenderer::material() {
  if ((!own_ || sharedMaterial != own_) && spare_ && sharedMaterial) {
    spare_->AssignInstanceOf(*sharedMaterial);
    own_ = std::move(spare_);
    sharedMaterial = own_;
  }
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

void MeshRenderer::PrepareOwnMaterial() {
  if (!spare_ && sharedMaterial) spare_ = std::make_shared<Material>(sharedMaterial->MakeInstance());
}

namespace {

// Sixteen cross-sections (eight units at the usual step) a piece: small enough to pass over what
// is out of view, large enough that a shipped level has a few dozen.
constexpr size_t kRoadChunkTriangles = 96;

std::shared_ptr<const RoadPieces> BuildRoadPieces(const TrackPath& path) {
  auto pieces = std::make_shared<RoadPieces>();
  pieces->chunks = BuildRoadChunks(path, kRoadChunkTriangles);
  pieces->bounds = BuildBoundsTree(pieces->chunks);
  return pieces;
}

// The road pieces of the curves asked for last, so a level loaded again finds its road built.
class RecentRoads : public EngineService {
 public:
  std::shared_ptr<const RoadPieces> For(const TrackPath& path, const std::shared_ptr<const TrackCurve>& curve) {
    const auto same = [&](const Entry& e) { return e.curve == curve; };
    if (auto it = std::find_if(recent_.begin(), recent_.end(), same); it != recent_.end()) {
      std::rotate(it, it + 1, recent_.end());
      return recent_.back().pieces;
    }
    if (recent_.size() == BakedCurves::kKept) recent_.erase(recent_.begin());
    recent_.push_back({curve, BuildRoadPieces(path)});
    return recent_.back().pieces;
  }

 private:
  struct Entry {
    std::shared_ptr<const TrackCurve> curve;  // held, so no other curve can take its address
    std::shared_ptr<const RoadPieces> pieces;
  };
  std::vector<Entry> recent_;  // the one asked for last at the back
};

}  // namespace

void MeshRenderer::OnEnabled() {
  ++engine().Service<DrawableChanges>().count;
  if (mesh == "road") RoadChunks();
}

void MeshRenderer::OnDisabled() { ++engine().Service<DrawableChanges>().count; }

// One pointer to compare each frame: a path bakes a new curve only when its points change.
const std::vector<Mesh>* MeshRenderer::RoadChunks() {
  const TrackPath* path = object().Find<TrackPath>();
  if (!path) return nullptr;
  std::shared_ptr<const TrackCurve> curve = path->SharedCurve();
  if (curve != road_.curve || !road_.pieces) {
    Engine* engine = object().world().engine();
    road_.pieces = engine ? engine->Service<RecentRoads>().For(*path, curve) : BuildRoadPieces(*path);
    road_.curve = std::move(curve);
  }
  return &road_.pieces->chunks;
}

const BoundsTree& MeshRenderer::RoadBounds() const { return road_.pieces->bounds; }

}  // namespace rp
