/*
 * Checks generated meshes by their geometry instead of by stored vertex lists. Corner and
 * FaceNormal read triangles through the index buffer, and ExpectClosed and SignedVolume build on
 * Corner to show that a solid has no holes and faces outwards. The road tests shape a TrackPath,
 * build a mesh from it and compare that with the path's own positions and orientations. The last
 * ones cut a road into pieces, compare these with pieces built one at a time, and check the tree
 * of bounding spheres over them.
 */
#include "platform/render/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/path/track_path.h"

namespace rp {
namespace {

using Key = std::tuple<long, long, long>;

// Positions rounded to a tenth of a millimetre, so seams with repeated vertices still join.
Key KeyOf(glm::vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Nothing is range-checked here, so a mesh's indices must be known to be good first. Triangle 2,
// corner 1 reads indices[7].
glm::vec3 Corner(const Mesh& mesh, size_t triangle, int corner) {
  return mesh.positions[mesh.indices[triangle * 3 + corner]];
}

// Not normalised: the length is twice the triangle's area, so it is zero for a degenerate
// triangle, and the direction follows the winding.
glm::vec3 FaceNormal(const Mesh& mesh, size_t t) {
  return glm::cross(Corner(mesh, t, 1) - Corner(mesh, t, 0), Corner(mesh, t, 2) - Corner(mesh, t, 0));
}

// Each edge one way must be met by the same edge the other way exactly as often: the surface is
// closed and every triangle is wound like its neighbours.
void ExpectClosed(const Mesh& mesh) {
  std::map<std::pair<Key, Key>, int> edges;
  for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
    for (int i = 0; i < 3; ++i) ++edges[{KeyOf(Corner(mesh, t, i)), KeyOf(Corner(mesh, t, (i + 1) % 3))}];
  }
  int open = 0;
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    // Counts are compared as well as presence: an edge met twice one way and once the other adds 2
    // to open, one for each direction.
    open += back == edges.end() || back->second != count;
  }
  EXPECT_EQ(open, 0) << "edges without a matching neighbour";
}

// Positive only when the triangles face outwards.
float SignedVolume(const Mesh& mesh) {
  float volume = 0.0f;
  for (size_t t = 0; t < mesh.TriangleCount(); ++t) {
    // Signed volume of the tetrahedron between the triangle and the origin. The parts outside the
    // solid cancel in the sum when the surface is closed, so the result is a volume only for a
    // mesh that passes ExpectClosed.
    volume += glm::dot(Corner(mesh, t, 0), glm::cross(Corner(mesh, t, 1), Corner(mesh, t, 2))) / 6.0f;
  }
  return volume;
}

struct Solid {
  const char* name;
  float volume;      // of the ideal shape
  glm::vec3 extent;  // half size along each axis
  bool convex;       // every normal points away from the centre
};

class ClosedMesh : public ::testing::TestWithParam<Solid> {};

TEST_P(ClosedMesh, IsClosedFacesOutwardsAndHasItsSize) {
  const Solid& solid = GetParam();
  const Mesh* mesh = BuiltInMesh(solid.name);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  ASSERT_EQ(mesh->indices.size() % 3, 0u);
  // From here on the helpers index positions unchecked, so a bad index has to stop the test.
  for (uint32_t index : mesh->indices) ASSERT_LT(index, mesh->positions.size());
  ExpectClosed(*mesh);
  // Flat facets only approximate the curved shapes, hence the 3 percent: for the sphere, about
  // 0.016 around 0.524.
  EXPECT_NEAR(SignedVolume(*mesh), solid.volume, solid.volume * 0.03f);
  glm::vec3 low(1e9f), high(-1e9f);
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    low = glm::min(low, mesh->positions[i]);
    high = glm::max(high, mesh->positions[i]);
    EXPECT_NEAR(glm::length(mesh->normals[i]), 1.0f, 1e-4f);
    if (solid.convex) {
      // The solids are centred on the origin, so a position is also the direction away from the
      // centre.
      EXPECT_GT(glm::dot(mesh->normals[i], mesh->positions[i]), 0.0f) << "vertex " << i;
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(high[axis], solid.extent[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(low[axis], -solid.extent[axis], 1e-4f) << "axis " << axis;
  }
  for (size_t t = 0; t < mesh->TriangleCount(); ++t) {
    const glm::vec3 face = FaceNormal(*mesh, t);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(glm::dot(face, mesh->normals[mesh->indices[t * 3 + i]]), 0.0f) << "triangle " << t << " corner " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    MeshBuilder, ClosedMesh,
    ::testing::Values(Solid{"sphere", glm::pi<float>() / 6.0f, glm::vec3(0.5f), true},
                      Solid{"box", 1.0f, glm::vec3(0.5f), true},
                      Solid{"cylinder", glm::pi<float>() * 0.5f, {0.5f, 1.0f, 0.5f}, true},
                      Solid{"coin", glm::pi<float>() * 0.16f * 0.08f, {0.4f, 0.4f, 0.04f}, true},
                      Solid{"chest", 0.6f * 0.7f + 1.04f * 0.2f * 0.74f, {0.52f, 0.4f, 0.37f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same pointer means the same mesh object, not merely an equal one. Names are matched whole
// and with their case, and "road" has no built-in mesh: a road is built from a path.
TEST(MeshBuilder, MeshesAreBuiltOnceAndUnknownNamesHaveNone) {
  EXPECT_EQ(BuiltInMesh("sphere"), BuiltInMesh("sphere"));
  EXPECT_NE(BuiltInMesh("box"), BuiltInMesh("chest"));
  for (const char* name : {"", "Box", "road", "spheres"}) EXPECT_EQ(BuiltInMesh(name), nullptr) << name;
}

TEST(MeshBuilder, ThePlaneIsTenByTenFacingUp) {
  const Mesh& plane = *BuiltInMesh("plane");
  float area = 0.0f;
  for (size_t t = 0; t < plane.TriangleCount(); ++t) {
    const glm::vec3 face = FaceNormal(plane, t);
    EXPECT_GT(face.y, 0.0f);
    // Half the cross product's length is the triangle's area; over the whole plane these add up to
    // 10 x 10 = 100.
    area += glm::length(face) * 0.5f;
  }
  EXPECT_NEAR(area, 100.0f, 1e-3f);
  for (glm::vec3 n : plane.normals) EXPECT_EQ(n, glm::vec3(0.0f, 1.0f, 0.0f));
}

// The engine is declared before the path because path refers to a component created in it. Section
// reads a road as six vertices per cross-section: vertex 1 of section 2 is position 13.
struct RoadFixture : ::testing::Test {
  Engine engine;
  TrackPath& path = engine.CreateObject("Track").AddComponent<TrackPath>();
  RoadShape shape;

  glm::vec3 Section(const Mesh& road, size_t s, int vertex) const { return road.positions[s * 6 + vertex]; }
};

// An S-bend that climbs: the road has to turn and tilt with it.
TEST_F(RoadFixture, FollowsThePathAtItsWidthWithTheSurfaceFacingThePathsUp) {
  path.SetShape({{0, 0, 0}, {0, 0, 10}, {6, 2, 20}, {-6, 4, 30}, {0, 4, 40}}, false);
  const Mesh road = BuildRoad(path, shape);
  ASSERT_EQ(road.positions.size() % 6, 0u);
  const size_t sections = road.positions.size() / 6;
  ASSERT_GE(static_cast<float>(sections), path.Length() / shape.step);
  glm::vec3 previous{};
  for (size_t s = 0; s < sections; ++s) {
    const glm::vec3 left = Section(road, s, 0), right = Section(road, s, 1);
    const glm::vec3 up = road.normals[s * 6];
    // Vertices 0 and 1 are the edges of the surface. Their midpoint lies surfaceOffset above the
    // path, so moving it back down along the section's normal should land on the curve.
    const glm::vec3 onPath = (left + right) * 0.5f - up * shape.surfaceOffset;
    const float distance = path.NearestDistance(onPath);
    EXPECT_LT(glm::distance(path.PositionAt(distance, EndBehaviour::Stop), onPath), 0.02f) << "section " << s;
    const glm::quat turn = path.OrientationAt(distance, EndBehaviour::Stop);
    EXPECT_GT(glm::dot(up, turn * glm::vec3(0, 1, 0)), 0.999f) << "section " << s;
    EXPECT_NEAR(glm::dot(right - left, turn * glm::vec3(0, 0, 1)), 0.0f, 0.02f) << "across the path at " << s;
    EXPECT_GT(glm::dot(right - left, turn * glm::vec3(1, 0, 0)), 0.0f) << "right on the path's right at " << s;
    EXPECT_NEAR(glm::distance(left, right), shape.width, 1e-3f);
    EXPECT_NEAR(glm::distance(Section(road, s, 3), Section(road, s, 2)), shape.thickness, 1e-4f);
    if (s > 0) {
      EXPECT_LE(glm::distance(onPath, previous), shape.step + 1e-3f);
    }
    previous = onPath;
  }
  EXPECT_LT(glm::distance((Section(road, 0, 0) + Section(road, 0, 1)) * 0.5f - glm::vec3(0, shape.surfaceOffset, 0),
                          path.PositionAt(0.0f, EndBehaviour::Stop)),
            1e-3f);
  // The loop leaves the last section's midpoint in previous, so this checks that the road reaches
  // the end of the path.
  EXPECT_LT(glm::distance(previous, path.PositionAt(path.Length(), EndBehaviour::Stop)), 1e-2f);
  for (size_t t = 0; t < road.TriangleCount(); ++t) {
    EXPECT_GT(glm::dot(FaceNormal(road, t), road.normals[road.indices[t * 3]]), 0.0f) << "triangle " << t;
  }
}

TEST_F(RoadFixture, IsBuiltInWorldSpaceWhereThePathsObjectStands) {
  path.transform().SetLocalPosition({5, 1, -3});
  path.SetShape({{0, 0, 0}, {0, 0, 4}}, false);
  const Mesh road = BuildRoad(path, shape);
  ASSERT_FALSE(road.positions.empty());
  const glm::vec3 start = (Section(road, 0, 0) + Section(road, 0, 1)) * 0.5f;
  EXPECT_LT(glm::distance(start, glm::vec3(5, 1 + shape.surfaceOffset, -3)), 1e-4f);
}

TEST_F(RoadFixture, APathWithoutLengthHasNoRoad) {
  // No points, one point and two equal points all have length zero, and each gives an empty mesh,
  // not an error.
  for (const std::vector<glm::vec3>& points : {std::vector<glm::vec3>{}, {{1, 2, 3}}, {{1, 2, 3}, {1, 2, 3}}}) {
    path.SetShape(points, false);
    EXPECT_TRUE(BuildRoad(path, shape).positions.empty()) << points.size() << " points";
  }
}

// Pieces of a road hold its triangles in order, each corner with its normal, none with more than
// asked for, and each inside its own bounding sphere.
TEST_F(RoadFixture, SplitsIntoPiecesThatTogetherAreTheWholeRoad) {
  path.SetShape({{0, 0, 0}, {0, 0, 10}, {6, 2, 20}, {-6, 4, 30}, {0, 4, 40}}, false);
  const Mesh road = BuildRoad(path, shape);
  for (size_t size : {1, 7, 96, 100000}) {
    const std::vector<Mesh> chunks = SplitIntoChunks(road, size);
    // Division rounded up: 10 triangles in pieces of 7 make (10 + 6) / 7 = 2 pieces.
    ASSERT_EQ(chunks.size(), (road.TriangleCount() + size - 1) / size) << size;
    // Runs on across the pieces, so their corners must come in the road's order; the check after
    // the loop then shows that none was left out.
    size_t corner = 0;
    for (const Mesh& chunk : chunks) {
      EXPECT_LE(chunk.TriangleCount(), size);
      for (uint32_t index : chunk.indices) {
        ASSERT_LT(corner, road.indices.size());
        EXPECT_EQ(chunk.positions[index], road.positions[road.indices[corner]]) << "corner " << corner;
        EXPECT_EQ(chunk.normals[index], road.normals[road.indices[corner]]) << "corner " << corner;
        ++corner;
      }
      for (const glm::vec3& p : chunk.positions) {
        EXPECT_LE(glm::length(p - chunk.boundsCentre), chunk.boundsRadius * 1.0001f);
      }
    }
    EXPECT_EQ(corner, road.indices.size()) << size;
  }
  EXPECT_TRUE(SplitIntoChunks(Mesh{}, 10).empty());
}

// Pieces made one at a time are the pieces of the whole road cut up, exactly, for open and closed
// paths, sizes that cut between the sections' joins, and a piece bigger than the road.
TEST_F(RoadFixture, PiecesBuiltOneAtATimeAreTheWholeRoadCutUp) {
  struct Case {
    std::vector<glm::vec3> points;
    bool closed;
  };
  const Case cases[] = {
      {{{0, 0, 0}, {0, 0, 10}, {6, 2, 20}, {-6, 4, 30}, {0, 4, 40}}, false},
      {{{0, 0, 0}, {20, 3, 0}, {20, 6, 20}, {0, 3, 20}}, true},
      {{{0, 0, 0}, {0, 0, 0.2f}}, false},
  };
  for (const Case& c : cases) {
    path.SetShape(c.points, c.closed);
    const Mesh road = BuildRoad(path, shape);
    for (size_t size : {1, 5, 7, 96, 100000}) {
      const std::vector<Mesh> whole = SplitIntoChunks(road, size);
      const std::vector<Mesh> pieces = BuildRoadChunks(path, size, shape);
      ASSERT_EQ(pieces.size(), whole.size()) << size;
      ASSERT_FALSE(pieces.empty());
      for (size_t i = 0; i < pieces.size(); ++i) {
        // Compared exactly, with no tolerance, so building one piece has to arrive at the same
        // floats as cutting up the whole road.
        EXPECT_EQ(pieces[i].positions, whole[i].positions) << "piece " << i << " of size " << size;
        EXPECT_EQ(pieces[i].normals, whole[i].normals) << "piece " << i << " of size " << size;
        EXPECT_EQ(pieces[i].indices, whole[i].indices) << "piece " << i << " of size " << size;
        EXPECT_EQ(pieces[i].boundsCentre, whole[i].boundsCentre) << "piece " << i << " of size " << size;
        EXPECT_EQ(pieces[i].boundsRadius, whole[i].boundsRadius) << "piece " << i << " of size " << size;
      }
    }
  }
  path.SetShape({}, false);
  EXPECT_TRUE(BuildRoadChunks(path, 96, shape).empty());
}

// Each sphere of a bounds tree holds the spheres of the run of pieces below it, every piece is
// under exactly one top sphere, and the top is small.
TEST_F(RoadFixture, BoundsTreeSpheresHoldThePiecesBelowThem) {
  path.SetShape({{0, 0, 0}, {0, 0, 100}, {40, 2, 200}, {-40, 4, 300}, {0, 4, 400}}, false);
  const Mesh road = BuildRoad(path, shape);
  for (size_t size : {1, 12, 96, 100000}) {
    const std::vector<Mesh> chunks = SplitIntoChunks(road, size);
    const BoundsTree tree = BuildBoundsTree(chunks);
    ASSERT_FALSE(tree.levels.empty());
    ASSERT_EQ(tree.levels[0].size(), chunks.size()) << size;
    EXPECT_LE(tree.levels.back().size(), BoundsTree::kSpan) << size;
    for (size_t level = 1; level < tree.levels.size(); ++level) {
      const auto& below = tree.levels[level - 1];
      ASSERT_EQ(tree.levels[level].size(), (below.size() + BoundsTree::kSpan - 1) / BoundsTree::kSpan);
      for (size_t i = 0; i < below.size(); ++i) {
        // Sphere i sits under parent i / kSpan, so consecutive runs of kSpan share a parent and a
        // shorter last run still gets one; hence the rounding up in the expected size.
        const BoundsTree::Sphere& parent = tree.levels[level][i / BoundsTree::kSpan];
        // One sphere lies in another when the distance between centres plus the inner radius is no
        // more than the outer radius: 3 apart with an inner radius of 2 needs at least 5. The
        // small factor allows for rounding.
        EXPECT_LE(glm::length(below[i].centre - parent.centre) + below[i].radius, parent.radius * 1.0001f)
            << "level " << level << ", sphere " << i;
      }
    }
  }
  EXPECT_TRUE(BuildBoundsTree({}).levels.empty());
}

}  // namespace
}  // namespace rp
