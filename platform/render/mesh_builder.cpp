/*
 * Generates triangle meshes in code: the built-in solids, and a road ribbon swept along a
 * TrackPath. Shapes are put together from AddVertex, AddTriangle and AddQuad, where an outward
 * hint settles the winding, so callers need not work out the corner order. Roads are a row of
 * cross-sections joined pairwise, built whole or piece by piece; ChunkOf cuts out index ranges and
 * renumbers their vertices. Bounds are fitted once the positions are final, and BuildBoundsTree
 * then groups the pieces' spheres into levels, so it needs meshes that already have their bounds.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/path/track_path.h"

namespace rp {
namespace {

// With 24 segments round and 12 rings from pole to pole, both steps of the sphere are 15 degrees.
constexpr int kRoundSegments = 24;
constexpr int kSphereRings = 12;

// Pushes to both arrays together, which keeps one normal per position, and returns the index for
// use in triangles.
uint32_t AddVertex(Mesh& mesh, glm::vec3 position, glm::vec3 normal) {
  mesh.positions.push_back(position);
  mesh.normals.push_back(normal);
  return static_cast<uint32_t>(mesh.positions.size() - 1);
}

// Winds a, b, c so that the triangle faces along `outward`.
void AddTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, glm::vec3 outward) {
  const glm::vec3& pa = mesh.positions[a];
  const glm::vec3 facing = glm::cross(mesh.positions[b] - pa, mesh.positions[c] - pa);
  // The cross product points to the side from which a, b, c run anticlockwise; if that is against
  // `outward`, swapping two corners turns the triangle over. A triangle without area gives 0 and
  // stays as it is.
  if (glm::dot(facing, outward) < 0.0f) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// a, b, c, d go round the quad in order, either way.
void AddQuad(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c, uint32_t d, glm::vec3 outward) {
  AddTriangle(mesh, a, b, c, outward);
  AddTriangle(mesh, a, c, d, outward);
}

// Each face gets four vertices of its own, 24 in all, because corners shared between faces would
// need three different normals.
void AddBox(Mesh& mesh, glm::vec3 centre, glm::vec3 half) {
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 n = axes[axis] * side;
      // The other two axes, scaled to the box, span the face. For axis 0 they are y and z, and the
      // four corners below go round the face in order, as AddQuad needs.
      const glm::vec3 u = axes[(axis + 1) % 3] * half;
      const glm::vec3 v = axes[(axis + 2) % 3] * half;
      const glm::vec3 face = centre + n * half;
      const uint32_t first = AddVertex(mesh, face - u - v, n);
      AddVertex(mesh, face + u - v, n);
      AddVertex(mesh, face + u + v, n);
      AddVertex(mesh, face - u + v, n);
      AddQuad(mesh, first, first + 1, first + 2, first + 3, n);
    }
  }
}

Mesh Box() {
  Mesh mesh;
  AddBox(mesh, glm::vec3(0.0f), glm::vec3(0.5f));
  return mesh;
}

Mesh Chest() {
  Mesh mesh;
  // The body spans y from -0.4 to 0.2 and the lid from 0.2 to 0.4, so they meet and the whole is
  // centred on the origin.
  AddBox(mesh, {0.0f, -0.1f, 0.0f}, {0.5f, 0.3f, 0.35f});  // body
  AddBox(mesh, {0.0f, 0.3f, 0.0f}, {0.52f, 0.1f, 0.37f});  // lid, a little wider than the body
  return mesh;
}

// A unit vector in the xz plane, turning from +x towards +z: segment 6 of 24 points along +z.
// Segment 24 comes back to the start, which the callers use to close their rings.
glm::vec3 Direction(int segment, int segments) {
  const float angle = glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments);
  return {std::cos(angle), 0.0f, std::sin(angle)};
}

Mesh Sphere() {
  Mesh mesh;
  for (int ring = 0; ring <= kSphereRings; ++ring) {
    const float polar = glm::pi<float>() * static_cast<float>(ring) / kSphereRings;
    // The seam column is stored twice, giving 25 vertices a ring; the index arithmetic in `at`
    // depends on that row length.
    for (int s = 0; s <= kRoundSegments; ++s) {
      const glm::vec3 n = Direction(s, kRoundSegments) * std::sin(polar) + glm::vec3(0.0f, std::cos(polar), 0.0f);
      AddVertex(mesh, n * 0.5f, n);
    }
  }
  const auto at = [](int ring, int s) { return static_cast<uint32_t>(ring * (kRoundSegments + 1) + s); };
  for (int ring = 0; ring < kSphereRings; ++ring) {
    for (int s = 0; s < kRoundSegments; ++s) {
      // The sphere is centred on the origin, so the sum of two opposite corners points outwards
      // through the quad.
      const glm::vec3 outward = mesh.positions[at(ring, s)] + mesh.positions[at(ring + 1, s + 1)];
      // The rings at the poles shrink to a point, so their quads are single triangles.
      if (ring == 0) {
        AddTriangle(mesh, at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), outward);
      } else if (ring == kSphereRings - 1) {
        AddTriangle(mesh, at(ring, s), at(ring + 1, s), at(ring, s + 1), outward);
      } else {
        AddQuad(mesh, at(ring, s), at(ring + 1, s), at(ring + 1, s + 1), at(ring, s + 1), outward);
      }
    }
  }
  return mesh;
}

// The cap has its own rim vertices, since the side's vertices at the same places have radial
// normals. The sign of y picks the way it faces, so y must not be 0 for a cap meant to face up.
void AddCap(Mesh& mesh, float radius, float y) {
  const glm::vec3 n{0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f};
  const uint32_t centre = AddVertex(mesh, {0.0f, y, 0.0f}, n);
  for (int s = 0; s <= kRoundSegments; ++s) {
    AddVertex(mesh, Direction(s, kRoundSegments) * radius + glm::vec3(0.0f, y, 0.0f), n);
  }
  // The rim starts at centre + 1 and has 25 entries, so the last triangle, s = 23, ends on centre
  // + 25.
  for (uint32_t s = 0; s < kRoundSegments; ++s) AddTriangle(mesh, centre, centre + 1 + s, centre + 2 + s, n);
}

// Standing on the y axis.
Mesh Cylinder(float radius, float halfHeight) {
  Mesh mesh;
  for (int s = 0; s <= kRoundSegments; ++s) {
    const glm::vec3 n = Direction(s, kRoundSegments);
    AddVertex(mesh, n * radius - glm::vec3(0.0f, halfHeight, 0.0f), n);
    AddVertex(mesh, n * radius + glm::vec3(0.0f, halfHeight, 0.0f), n);
  }
  for (uint32_t s = 0; s < kRoundSegments; ++s) {
    // Vertices come in pairs, bottom at 2s and top at 2s + 1, so a to a + 3 are the two edges of
    // one side panel.
    const uint32_t a = 2 * s;
    AddQuad(mesh, a, a + 1, a + 3, a + 2, mesh.normals[a] + mesh.normals[a + 2]);
  }
  AddCap(mesh, radius, -halfHeight);
  AddCap(mesh, radius, halfHeight);
  return mesh;
}

// A coin stands on its rim facing down the track, so the disc's axis is z.
Mesh Coin() {
  Mesh mesh = Cylinder(0.4f, 0.04f);
  // A quarter turn about x takes +y to +z. Being a rotation and not a mirroring, it leaves the
  // winding of the triangles valid, but the normals have to turn with the positions.
  const glm::quat upToForward = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
  for (glm::vec3& p : mesh.positions) p = upToForward * p;
  for (glm::vec3& n : mesh.normals) n = upToForward * n;
  return mesh;
}

// Split into cells so that sorting by depth stays right as the camera moves over it.
Mesh Plane() {
  constexpr int kCells = 10;
  constexpr float kSize = 10.0f;
  const glm::vec3 up{0.0f, 1.0f, 0.0f};
  Mesh mesh;
  for (int row = 0; row <= kCells; ++row) {
    for (int column = 0; column <= kCells; ++column) {
      // Runs from -5 to 5 over 11 vertices a row, which makes 121 vertices and 200 triangles in
      // all.
      const float x = kSize * (static_cast<float>(column) / kCells - 0.5f);
      const float z = kSize * (static_cast<float>(row) / kCells - 0.5f);
      AddVertex(mesh, {x, 0.0f, z}, up);
    }
  }
  const auto at = [](int row, int column) { return static_cast<uint32_t>(row * (kCells + 1) + column); };
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      AddQuad(mesh, at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column), up);
    }
  }
  return mesh;
}

struct Section {
  glm::vec3 left, right, up, side;  // side: the path's local +x
};

Section SectionAt(const TrackPath& path, float distance, const RoadShape& shape) {
  const glm::quat turn = path.OrientationAt(distance, EndBehaviour::Stop);
  const glm::vec3 up = turn * glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 side = turn * glm::vec3(1.0f, 0.0f, 0.0f);
  // The offset follows the path's own up, so the surface keeps its distance from the path on banks
  // and slopes too.
  const glm::vec3 centre = path.PositionAt(distance, EndBehaviour::Stop) + up * shape.surfaceOffset;
  const glm::vec3 half = side * (shape.width * 0.5f);
  return {centre - half, centre + half, up, side};
}

// Six vertices: the surface's two edges, then each skirt's top and bottom.
void AddSection(Mesh& mesh, const Section& s, float thickness) {
  AddVertex(mesh, s.left, s.up);
  AddVertex(mesh, s.right, s.up);
  // The edge positions are repeated with sideways normals, so the shading breaks sharply between
  // surface and skirt.
  AddVertex(mesh, s.left, -s.side);
  AddVertex(mesh, s.left - s.up * thickness, -s.side);
  AddVertex(mesh, s.right, s.side);
  AddVertex(mesh, s.right - s.up * thickness, s.side);
}

// `a` is the first vertex of `from`, and the six of `to` must follow directly. For a = 0 the
// surface quad is 0, 6, 7, 1 and the skirts are 2, 3, 9, 8 and 4, 5, 11, 10.
void JoinSections(Mesh& mesh, uint32_t a, const Section& from, const Section& to) {
  const uint32_t b = a + 6;
  AddQuad(mesh, a, b, b + 1, a + 1, from.up + to.up);
  AddQuad(mesh, a + 2, a + 3, b + 3, b + 2, -(from.side + to.side));
  AddQuad(mesh, a + 4, a + 5, b + 5, b + 4, from.side + to.side);
}

constexpr size_t kJoinIndices = 18;  // three quads between two sections

// Cross-sections BuildRoad puts along the path after the first; 0 when there is no road.
int RoadSteps(const TrackPath& path, const RoadShape& shape) {
  const float length = path.Length();
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(length > 0.0f) || !(shape.step > 0.0f)) return 0;
  // Rounding up keeps the spacing at or below shape.step: a length of 10.2 at 0.5 gives 21 steps.
  return std::max(1, static_cast<int>(std::ceil(length / shape.step)));
}

// Sections `first` to `last` of the road, each joined to the one before it.
void AddRoadSections(const TrackPath& path, const RoadShape& shape, int steps, int first, int last, Mesh& mesh) {
  const float length = path.Length();
  // Worked out from the index over the whole road, not added up, so a section lands in the same
  // place whichever range it is built for. BuildRoadChunks relies on this to match BuildRoad.
  const auto at = [&](int i) { return length * static_cast<float>(i) / static_cast<float>(steps); };
  Section previous = SectionAt(path, at(first), shape);
  AddSection(mesh, previous, shape.thickness);
  for (int i = first + 1; i <= last; ++i) {
    const Section next = SectionAt(path, at(i), shape);
    AddSection(mesh, next, shape.thickness);
    // The last twelve vertices are `previous` and `next`, so this is where `previous` starts.
    JoinSections(mesh, static_cast<uint32_t>(mesh.positions.size() - 12), previous, next);
    previous = next;
  }
}

// How many different vertices indices[start, end) name; `place` is all UINT32_MAX before and after.
size_t DistinctIndices(const std::vector<uint32_t>& indices, size_t start, size_t end, std::vector<uint32_t>& place) {
  size_t count = 0;
  for (size_t i = start; i < end; ++i) {
    if (place[indices[i]] == UINT32_MAX) {
      place[indices[i]] = 0;
      ++count;
    }
  }
  // Resets only the entries it touched, so the cost follows the range and not the size of the
  // table.
  for (size_t i = start; i < end; ++i) place[indices[i]] = UINT32_MAX;
  return count;
}

// The triangles at indices [start, end) as a mesh of their own, with the vertices they use in the
// order they first use them.
Mesh ChunkOf(const Mesh& mesh, size_t start, size_t end, std::vector<uint32_t>& place) {
  Mesh chunk;
  const size_t vertices = DistinctIndices(mesh.indices, start, end, place);
  chunk.positions.reserve(vertices);
  chunk.normals.reserve(vertices);
  chunk.indices.reserve(end - start);
  for (size_t i = start; i < end; ++i) {
    const uint32_t index = mesh.indices[i];
    // First use gives the vertex the next free number: indices 40, 41, 46, 41 become 0, 1, 2, 1.
    if (place[index] == UINT32_MAX) {
      place[index] = static_cast<uint32_t>(chunk.positions.size());
      chunk.positions.push_back(mesh.positions[index]);
      chunk.normals.push_back(mesh.normals[index]);
    }
    chunk.indices.push_back(place[index]);
  }
  for (size_t i = start; i < end; ++i) place[mesh.indices[i]] = UINT32_MAX;
  FitBounds(chunk);
  return chunk;
}

Mesh Fitted(Mesh mesh) {
  FitBounds(mesh);
  return mesh;
}

}  // namespace

// The centre is the middle of the bounding box and the radius reaches the farthest position, about
// 0.866 for the unit box. An empty mesh keeps the bounds it has.
void FitBounds(Mesh& mesh) {
  if (mesh.positions.empty()) return;
  glm::vec3 low = mesh.positions.front(), high = low;
  for (const glm::vec3& p : mesh.positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
  mesh.boundsCentre = 0.5f * (low + high);
  mesh.boundsRadius = 0.0f;
  for (const glm::vec3& p : mesh.positions)
    mesh.boundsRadius = std::max(mesh.boundsRadius, glm::length(p - mesh.boundsCentre));
}

const Mesh* BuiltInMesh(std::string_view name) {
  // The first call builds all six, whatever name it asks for; being static, they keep the returned
  // pointers valid.
  static const Mesh sphere = Fitted(Sphere()), box = Fitted(Box()), cylinder = Fitted(Cylinder(0.5f, 1.0f)),
                    coin = Fitted(Coin()), plane = Fitted(Plane()), chest = Fitted(Chest());
  if (name == "sphere") return &sphere;
  if (name == "box") return &box;
  if (name == "cylinder") return &cylinder;
  if (name == "coin") return &coin;
  if (name == "plane") return &plane;
  if (name == "chest") return &chest;
  return nullptr;
}

Mesh BuildRoad(const TrackPath& path, const RoadShape& shape) {
  Mesh mesh;
  const int steps = RoadSteps(path, shape);
  if (steps == 0) return mesh;
  // Six vertices a section and six triangles between two, sized once for the whole road.
  const auto sections = static_cast<size_t>(steps) + 1;
  mesh.positions.reserve(6 * sections);
  mesh.normals.reserve(6 * sections);
  mesh.indices.reserve(kJoinIndices * (sections - 1));
  AddRoadSections(path, shape, steps, 0, steps, mesh);
  FitBounds(mesh);
  return mesh;
}

// Each piece is cut from the few sections its triangles join, made for it alone: the same pieces
// as cutting the whole road, without holding the whole road.
std::vector<Mesh> BuildRoadChunks(const TrackPath& path, size_t triangles, const RoadShape& shape) {
  std::vector<Mesh> chunks;
  const int steps = RoadSteps(path, shape);
  if (steps == 0) return chunks;
  const size_t whole = kJoinIndices * static_cast<size_t>(steps);
  // Counted in indices, and at least one triangle, since a step of 0 would never end the loop.
  const size_t step = std::max<size_t>(triangles, 1) * 3;
  chunks.reserve((whole + step - 1) / step);
  Mesh sections;
  std::vector<uint32_t> place;
  for (size_t start = 0; start < whole; start += step) {
    const size_t end = std::min(whole, start + step);
    const size_t firstJoin = start / kJoinIndices;
    // `end` is exclusive. Without the - 1, a piece ending on a join boundary would take in one
    // join too many, and the last piece would run past the end of the road.
    const size_t lastJoin = (end - 1) / kJoinIndices;
    sections.positions.clear();
    sections.normals.clear();
    sections.indices.clear();
    AddRoadSections(path, shape, steps, static_cast<int>(firstJoin), static_cast<int>(lastJoin) + 1, sections);
    place.assign(sections.positions.size(), UINT32_MAX);
    // Indices in `sections` start at firstJoin, so the range is shifted to match. With 4 triangles
    // a piece, the third covers 24 to 36 of the whole road: join 1 alone, offset 18, local range 6
    // to 18.
    const size_t offset = kJoinIndices * firstJoin;
    chunks.push_back(ChunkOf(sections, start - offset, end - offset, place));
  }
  return chunks;
}

std::vector<Mesh> SplitIntoChunks(const Mesh& mesh, size_t triangles) {
  std::vector<Mesh> chunks;
  std::vector<uint32_t> place(mesh.positions.size(), UINT32_MAX);  // in the chunk being filled
  // Leftover indices that make no full triangle are dropped: 7 indices count as 6.
  const size_t whole = mesh.indices.size() - mesh.indices.size() % 3;
  const size_t step = std::max<size_t>(triangles, 1) * 3;
  chunks.reserve((whole + step - 1) / step);
  for (size_t start = 0; start < whole; start += step) {
    chunks.push_back(ChunkOf(mesh, start, std::min(whole, start + step), place));
  }
  return chunks;
}

namespace {

// A sphere round the given ones: centred in their box, reaching the far side of each.
BoundsTree::Sphere Enclosing(const BoundsTree::Sphere* first, size_t count) {
  // Reads the first sphere unconditionally, so count must be at least 1.
  glm::vec3 low = first->centre - first->radius, high = first->centre + first->radius;
  for (size_t i = 1; i < count; ++i) {
    low = glm::min(low, first[i].centre - first[i].radius);
    high = glm::max(high, first[i].centre + first[i].radius);
  }
  BoundsTree::Sphere out{0.5f * (low + high), 0.0f};
  for (size_t i = 0; i < count; ++i) {
    // Distance plus radius reaches the far side: radius 1 spheres at x = 0 and x = 4 give centre 2
    // and radius 3.
    out.radius = std::max(out.radius, glm::length(first[i].centre - out.centre) + first[i].radius);
  }
  return out;
}

}  // namespace

BoundsTree BuildBoundsTree(const std::vector<Mesh>& meshes) {
  BoundsTree tree;
  if (meshes.empty()) return tree;
  auto& leaves = tree.levels.emplace_back();
  for (const Mesh& mesh : meshes) leaves.push_back({mesh.boundsCentre, mesh.boundsRadius});
  // Each round divides the count by kSpan, rounding up: 300 meshes give levels of 300, 19 and 2.
  // No meshes at all give no levels.
  while (tree.levels.back().size() > BoundsTree::kSpan) {
    const std::vector<BoundsTree::Sphere>& below = tree.levels.back();
    std::vector<BoundsTree::Sphere> level;
    for (size_t i = 0; i < below.size(); i += BoundsTree::kSpan) {
      level.push_back(Enclosing(&below[i], std::min(BoundsTree::kSpan, below.size() - i)));
    }
    // Added only after `below` has been read, because growing `levels` may move its elements and
    // leave that reference dangling.
    tree.levels.push_back(std::move(level));
  }
  return tree;
}

}  // namespace rp
