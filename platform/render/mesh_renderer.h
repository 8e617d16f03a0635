#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/component.h"
#include "platform/path/track_curve.h"
#include "platform/render/material.h"
#include "platform/render/mesh_builder.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A road's pieces and the spheres round them, shared by the renderers of one curve.
struct RoadPieces {
  std::vector<Mesh> chunks;
  BoundsTree bounds;
};

// Draws a mesh built in code ("sphere", "box", ...) while enabled, tinted by its material's
// "_BaseColor" (by `color` when it has no material).
class MeshRenderer final : public Component {
 public:
  std::string mesh = "box";
  Color color;
  // Shared with every renderer naming the same file, until material() gives this one its own copy.
  MaterialRef sharedMaterial;

  // This renderer's own material, copied from the shared one on first use so that changing it
  // leaves the other objects sharing that material as they are.
  Material& material();
  // Uses `replacement` from now on, shared as it is; an own copy made earlier is dropped.
  void SetMaterial(MaterialRef replacement);
  // Makes room for the copy material() takes, ahead of time, so that a first change of colour in
  // play allocates nothing. The shared material stays in use until then.
  void PrepareOwnMaterial();

  // For the "road" mesh: the ribbon along the TrackPath on the same object, in pieces with bounds
  // of their own. Built when the renderer is enabled, so a long road is ready before its first
  // frame, and again whenever the path's points change; renderers of the same curve (the same
  // level loaded again) share the pieces. Null without a path.
  const std::vector<Mesh>* RoadChunks();
  // Spheres round the chunks, valid after RoadChunks gave them.
  const BoundsTree& RoadBounds() const;
  void OnEnabled() override;
  void OnDisabled() override;

  static void Describe(Describer<MeshRenderer>& d) {
    d.Doc("Shows a mesh made in code, flat shaded in its material's colour.")
        .Field("mesh", &MeshRenderer::mesh,
               "sphere, box, cylinder, coin, plane, chest, or road (a ribbon along the TrackPath on the same object)")
        .Field("color", &MeshRenderer::color, "flat colour while there is no material")
        .Field("sharedMaterial", &MeshRenderer::sharedMaterial,
               "the material in use; an own copy shows as \"(instance)\"");
  }

 private:
  MaterialRef own_;    // the copy material() made, while it is still the one in use
  MaterialRef spare_;  // room for the next copy, from PrepareOwnMaterial
  struct Road {
    std::shared_ptr<const TrackCurve> curve;  // the path's curve the pieces were built from
    std::shared_ptr<const RoadPieces> pieces;
  };
  Road road_;
};

}  // namespace rp
