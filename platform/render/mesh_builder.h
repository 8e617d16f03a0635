#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace rp {

class TrackPath;

// A triangle mesh in its object's local space. Each triangle (three indices) is wound so that
// cross(b - a, c - a) points out of the solid; `normals` has one entry per position.
struct Mesh {
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<uint32_t> indices;
  // A sphere round every position, so a renderer can pass over a mesh out of view whole.
  glm::vec3 boundsCentre{0.0f};
  float boundsRadius = 0.0f;

  size_t TriangleCount() const { return indices.size() / 3; }
};

// Sets the mesh's bounding sphere from its positions.
void FitBounds(Mesh& mesh);

// The meshes a MeshRenderer names, built on first use and kept for the whole run:
// "sphere" (radius 0.5), "box" (1 x 1 x 1), "cylinder" (radius 0.5, 2 tall along y),
// "coin" (radius 0.4, a thin disc facing z), "plane" (10 x 10 facing up, one-sided),
// "chest" (a 1 wide box body with a lid). Centred on the origin. Null for any other name.
const Mesh* BuiltInMesh(std::string_view name);

struct RoadShape {
  float width = 3.0f;
  float step = 0.5f;  // distance along the path between cross-sections
  // The ball's centre rides the path, so the surface sits one ball radius below it.
  float surfaceOffset = -0.5f;
  float thickness = 0.3f;  // depth of the side skirts under the surface
};

// A ribbon along the path in world space: the top surface facing the path's local up, and a
// skirt down each side. Cross-sections follow the path's orientation. Empty when the path has
// no length.
Mesh BuildRoad(const TrackPath& path, const RoadShape& shape = {});

// The mesh cut into pieces of about `triangles` triangles each, in the order they come, each with
// its own bounds: a long road built in order along its path is drawn only where it is in view.
std::vector<Mesh> SplitIntoChunks(const Mesh& mesh, size_t triangles);
// The pieces SplitIntoChunks(BuildRoad(path, shape), triangles) gives, made one at a time.
std::vector<Mesh> BuildRoadChunks(const TrackPath& path, size_t triangles, const RoadShape& shape = {});

// Spheres round runs of neighbouring meshes, in levels: level 0 holds each mesh's own sphere and
// each higher level one sphere round every kSpan of the level below, up to a top of at most
// kSpan. Pieces of a long road lie in order along it, so a view passes over all that is out of
// sight at the top and looks at each piece only near what it sees.
struct BoundsTree {
  static constexpr size_t kSpan = 16;
  struct Sphere {
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
  };
  std::vector<std::vector<Sphere>> levels;
};

BoundsTree BuildBoundsTree(const std::vector<Mesh>& meshes);

}  // namespace rp
