#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/sdl/letterbox.h"
#include "platform/core/color.h"
#include "platform/core/handle.h"
#include "platform/render/mesh_builder.h"

namespace rp {

class Component;
struct DrawableChanges;
class Engine;
class MeshRenderer;
class ParticleSystem;

// Draws the 3D world as the main camera sees it: a sky, every enabled MeshRenderer on an active
// object and the particle systems that are playing, flat shaded and sorted back to front. Objects
// whose bounds lie out of view are passed over before their corners are worked out. Given the
// pixels of a picture in memory, it fills the triangles straight into them with its own span
// rasteriser; otherwise (a window) it hands them to SDL, one SDL_RenderGeometry call per stretch
// of opaque or see-through triangles. The live renderers and particle systems are listed once, in
// the order the objects are walked, and listed again only when one goes live or stops; each
// renderer keeps the sphere round it in the world until its object moves or its mesh changes, so
// most of what is out of view costs a version check and one sphere test. The buffers are kept, so
// a frame like the last one allocates nothing.
class SceneRenderer {
 public:
  // `pixels`, when given, is the 32-bit surface `renderer` draws into.
  explicit SceneRenderer(SDL_Renderer* renderer, SDL_Surface* pixels = nullptr)
      : renderer_(renderer), pixels_(pixels) {}

  // Just the sky when there is no main camera.
  void Draw(Engine& engine);
  // Whether the sky covers the whole output, so it needs no clear first (no letterbox bars).
  bool FillsOutput() const;

 private:
  struct View {
    glm::mat4 worldToCamera{1.0f};
    glm::vec2 half{1.0f};       // half the view's width and height at depth 1
    glm::vec2 sideScale{1.0f};  // what makes the side planes' normals of unit length
    float nearPlane = 0.3f, farPlane = 1000.0f;
    Color fog{0.0f, 0.0f, 0.0f, 0.0f};
    float fogStart = 0.0f, fogEnd = 1.0f;
  };
  // A live renderer or particle system, with what was worked out for it when its object last moved.
  struct Drawable {
    Component* component = nullptr;
    bool particles = false;
    const Mesh* mesh = nullptr;  // null for a road or a name that is no mesh
    std::string meshName;        // the name `mesh` was looked up by
    uint64_t version = 0;        // the transform's WorldVersion the sphere was made for
    glm::vec3 centre{0.0f};      // the mesh's bounding sphere in the world, a little larger
    float radius = 0.0f;
  };
  struct Triangle {
    float depth;     // larger is drawn first
    uint32_t first;  // its first vertex in unsorted_
  };
  using Polygon = glm::vec3[9];  // a triangle clipped by up to six planes

  SDL_Rect Frame() const;
  void BeginFrame();
  bool SetView(Engine& engine);
  void Collect(Engine& engine);
  void ListDrawables(Engine& engine);
  void AddDrawable(Drawable& drawable);
  void AddRoad(MeshRenderer& renderer);
  void WarnOnce(MeshRenderer& renderer, const char* problem);
  bool SphereInView(glm::vec3 cameraCentre, float radius) const;
  void AddChunks(const std::vector<Mesh>& chunks, const BoundsTree& bounds, size_t level, size_t index, Color color);
  void AddMesh(const Mesh& mesh, const glm::mat4& modelToWorld, Color color);
  void AddFace(const glm::vec3 (&corners)[3], SDL_Color color);
  SDL_Color Fogged(SDL_Color color, float depth) const;
  int Clip(Polygon& polygon, int count) const;
  SDL_FPoint Project(glm::vec3 cameraSpace) const;
  void AddScreenTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color, float depth);
  void AddParticles(const ParticleSystem& system, uint32_t ordinal);
  void SortTriangles();
  void DrawSky();
  void DrawTriangles();
  void FillPixels();

  SDL_Renderer* renderer_;
  SDL_Surface* pixels_;
  Letterbox box_;
  View view_;
  std::vector<glm::vec3> cameraSpace_;  // the current mesh's vertices, seen from the camera
  std::vector<SDL_Vertex> unsorted_, sorted_;
  std::vector<Triangle> triangles_;
  std::vector<Drawable> drawables_;
  const DrawableChanges* listedFor_ = nullptr;  // the count the list was made from, and its value then
  uint64_t listedAt_ = 0;
  std::vector<Handle> warned_;  // renderers already reported for a mesh they cannot show
};

}  // namespace rp
