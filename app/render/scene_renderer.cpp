#include "app/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "app/render/sdl_pixels.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/drawable_changes.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/reference_screen.h"
#include "platform/render/span_rasteriser.h"

namespace rp {
namespace {

constexpr float kWidth = kReferenceScreen.x, kHeight = kReferenceScreen.y;
// Triangles are cut this many view widths out, which keeps SDL's fixed-point edges in range
// while sparing most triangles that cross the screen's edge a cut.
constexpr float kGuardBand = 2.0f;

// Sunlight from above, a little from the left and from behind the camera.
const glm::vec3 kTowardLight = glm::normalize(glm::vec3(-0.35f, 0.85f, -0.45f));
constexpr float kAmbient = 0.42f, kDiffuse = 0.58f;

constexpr Color kSkyTop{0.04f, 0.05f, 0.11f, 1.0f}, kSkyBottom{0.17f, 0.13f, 0.25f, 1.0f};
constexpr int kSkyBands = 32;

constexpr int kMaxParticles = 64;
constexpr float kMaxParticleSize = 5.0f, kMaxParticleSpread = 50.0f;  // world units; beyond is a typo

uint8_t Channel(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

SDL_Color Shade(Color c, float light) { return ToSdl({c.r * light, c.g * light, c.b * light, c.a}); }

bool Finite(glm::vec3 v) { return std::isfinite(v.x + v.y + v.z); }

// Scatters the bits of a particle's number (a small avalanche hash).
uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

float Unit(uint32_t bits) { return static_cast<float>(bits & 0xffffffu) / static_cast<float>(0xffffffu); }

uint32_t NameHash(const std::string& name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash;
}

glm::vec3 ParticleDirection(uint32_t seed) {
  const uint32_t a = Mix(seed), b = Mix(a), c = Mix(b);
  const float azimuth = glm::two_pi<float>() * Unit(a);
  const float elevation = glm::half_pi<float>() * (Unit(b) * 1.2f - 0.2f);
  const float speed = 0.5f + 0.5f * Unit(c);
  return speed * glm::vec3(std::cos(elevation) * std::cos(azimuth), std::sin(elevation),
                           std::cos(elevation) * std::sin(azimuth));
}

Color BaseColor(const MeshRenderer& renderer) {
  // An own instance from material() is the shared one from then on.
  return renderer.sharedMaterial ? renderer.sharedMaterial->GetColor(Material::kBaseColor) : renderer.color;
}

SDL_Color SkyColor(int band) { return ToSdl(Lerp(kSkyTop, kSkyBottom, (static_cast<float>(band) + 0.5f) / kSkyBands)); }

// The largest stretch of any axis of a placement, by which a mesh's bounding sphere grows.
float LargestScale(const glm::mat4& m) {
  return std::sqrt(std::max({glm::dot(glm::vec3(m[0]), glm::vec3(m[0])), glm::dot(glm::vec3(m[1]), glm::vec3(m[1])),
                             glm::dot(glm::vec3(m[2]), glm::vec3(m[2]))}));
}

}  // namespace

void SceneRenderer::Draw(Engine& engine) {
  BeginFrame();
  if (SetView(engine)) Collect(engine);
  SortTriangles();
  if (pixels_) return FillPixels();
  const SDL_Rect clip = Frame();
  SDL_RenderSetClipRect(renderer_, &clip);
  DrawSky();
  DrawTriangles();
  SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SceneRenderer::FillsOutput() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Letterbox box = FitReference({static_cast<float>(width), static_cast<float>(height)});
  return std::lround(box.offset.x) <= 0 && std::lround(box.offset.y) <= 0 && std::lround(kWidth * box.scale) >= width &&
         std::lround(kHeight * box.scale) >= height;
}

void SceneRenderer::BeginFrame() {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  box_ = FitReference({static_cast<float>(width), static_cast<float>(height)});
  unsorted_.clear();
  sorted_.clear();
  triangles_.clear();
}

// The reference screen in output pixels.
SDL_Rect SceneRenderer::Frame() const {
  return {static_cast<int>(std::lround(box_.offset.x)), static_cast<int>(std::lround(box_.offset.y)),
          static_cast<int>(std::lround(kWidth * box_.scale)), static_cast<int>(std::lround(kHeight * box_.scale))};
}

// Solid bands: SDL's software renderer fills rectangles far faster than a screen-sized gradient.
void SceneRenderer::DrawSky() {
  const SDL_Rect frame = Frame();
  for (int band = 0; band < kSkyBands; ++band) {
    const int top = frame.y + frame.h * band / kSkyBands, bottom = frame.y + frame.h * (band + 1) / kSkyBands;
    const SDL_Color c = SkyColor(band);
    const SDL_Rect strip{frame.x, top, frame.w, bottom - top};
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
    SDL_RenderFillRect(renderer_, &strip);
  }
}

bool SceneRenderer::SetView(Engine& engine) {
  const Camera* camera = Camera::Main(engine);
  if (!camera) return false;
  const Transform& t = camera->transform();
  const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  view_.worldToCamera = glm::inverse(cameraToWorld);
  // The corner of the screen at depth 1 gives the camera's own extent, whatever its field of view.
  const glm::vec3 corner = view_.worldToCamera * glm::vec4(camera->ScreenToWorldPoint({kWidth, 0.0f, 1.0f}), 1.0f);
  view_.half = {corner.x, corner.y};
  view_.sideScale = {std::sqrt(1.0f + corner.x * corner.x), std::sqrt(1.0f + corner.y * corner.y)};
  view_.nearPlane = std::max(camera->nearPlane, 1e-3f);
  view_.farPlane = camera->farPlane;
  view_.fog = camera->fogColor;
  view_.fogStart = camera->fogStart;
  view_.fogEnd = camera->fogEnd;
  return Finite(glm::vec3(view_.worldToCamera[3])) && view_.half.x > 0.0f && view_.half.y > 0.0f;
}

void SceneRenderer::Collect(Engine& engine) {
  ListDrawables(engine);
  uint32_t effects = 0;
  for (Drawable& drawable : drawables_) {
    if (drawable.particles) {
      AddParticles(static_cast<ParticleSystem&>(*drawable.component), effects++);
    } else {
      AddDrawable(drawable);
    }
  }
}

// Walks every object only when a renderer or particle system went live or stopped since the last
// walk; every one that stops being live counts, so no pointer kept here outlives its component.
void SceneRenderer::ListDrawables(Engine& engine) {
  const DrawableChanges& changes = engine.Service<DrawableChanges>();
  if (&changes == listedFor_ && changes.count == listedAt_) return;
  listedFor_ = &changes;
  listedAt_ = changes.count;
  drawables_.clear();
  for (const auto& object : engine.objects()) {
    if (!object->activeInHierarchy()) continue;
    for (const auto& component : object->components()) {
      if (!component->IsActiveAndEnabled()) continue;
      // By exact type (both are final): a dynamic_cast that fails, as it does for most
      // components, walks the class tree.
      const Component& candidate = *component;
      const std::type_info& type = typeid(candidate);
      if (type == typeid(MeshRenderer) || type == typeid(ParticleSystem)) {
        Drawable& listed = drawables_.emplace_back();
        listed.component = component.get();
        listed.particles = type == typeid(ParticleSystem);
      }
    }
  }
}

void SceneRenderer::AddDrawable(Drawable& drawable) {
  auto& renderer = static_cast<MeshRenderer&>(*drawable.component);
  const Transform& t = renderer.transform();
  if (t.WorldVersion() != drawable.version || renderer.mesh != drawable.meshName) {
    drawable.version = t.WorldVersion();
    drawable.meshName = renderer.mesh;
    drawable.mesh = BuiltInMesh(renderer.mesh);
    if (drawable.mesh) {
      const glm::mat4& m = t.WorldMatrix();
      drawable.centre = m * glm::vec4(drawable.mesh->boundsCentre, 1.0f);
      // Made larger by more than rounding can move it, so that nothing in view is passed over.
      const float radius = drawable.mesh->boundsRadius * LargestScale(m);
      drawable.radius = radius + 1e-4f * (radius + glm::length(drawable.centre)) + 1e-4f;
    }
  }
  if (!drawable.mesh) return AddRoad(renderer);
  if (!SphereInView(view_.worldToCamera * glm::vec4(drawable.centre, 1.0f), drawable.radius)) return;
  AddMesh(*drawable.mesh, t.WorldMatrix(), BaseColor(renderer));
}

// A renderer of no built-in mesh: a road, built in world space already in pieces that are each
// passed over out of view, or a name to warn about.
void SceneRenderer::AddRoad(MeshRenderer& renderer) {
  if (renderer.mesh != "road") {
    return WarnOnce(renderer, "is not a mesh; use sphere, box, cylinder, coin, plane, chest or road");
  }
  const std::vector<Mesh>* chunks = renderer.RoadChunks();
  if (!chunks) return WarnOnce(renderer, "needs a TrackPath on the same object");
  const BoundsTree& bounds = renderer.RoadBounds();
  if (bounds.levels.empty()) return;
  const Color color = BaseColor(renderer);
  for (size_t i = 0; i < bounds.levels.back().size(); ++i)
    AddChunks(*chunks, bounds, bounds.levels.size() - 1, i, color);
}

void SceneRenderer::WarnOnce(MeshRenderer& renderer, const char* problem) {
  if (std::find(warned_.begin(), warned_.end(), renderer.handle()) != warned_.end()) return;
  warned_.push_back(renderer.handle());
  renderer.engine().log().Warning("MeshRenderer on \"" + renderer.object().Path() + "\": mesh \"" + renderer.mesh +
                                  "\" " + problem);
}

// Whether any of a sphere seen from the camera may be in view: out beyond the near or far plane or
// one side of the view, it is not.
bool SceneRenderer::SphereInView(glm::vec3 c, float r) const {
  if (!Finite(c) || !std::isfinite(r)) return true;  // left to the per-triangle checks
  if (c.z + r < view_.nearPlane || c.z - r > view_.farPlane) return false;
  // Each side plane through the eye, e.g. x = half.x * z, with its outward normal of unit length.
  return std::abs(c.x) - view_.half.x * c.z <= r * view_.sideScale.x &&
         std::abs(c.y) - view_.half.y * c.z <= r * view_.sideScale.y;
}

// The road's chunks under one sphere of its bounds tree, passed over together when it is out of view.
void SceneRenderer::AddChunks(const std::vector<Mesh>& chunks, const BoundsTree& bounds, size_t level, size_t index,
                              Color color) {
  const BoundsTree::Sphere& sphere = bounds.levels[level][index];
  if (!SphereInView(view_.worldToCamera * glm::vec4(sphere.centre, 1.0f), sphere.radius)) return;
  if (level == 0) return AddMesh(chunks[index], glm::mat4(1.0f), color);
  const size_t below = bounds.levels[level - 1].size();
  for (size_t i = index * BoundsTree::kSpan; i < std::min(below, (index + 1) * BoundsTree::kSpan); ++i) {
    AddChunks(chunks, bounds, level - 1, i, color);
  }
}

// Its caller has tested the mesh's bounding sphere against the view already.
void SceneRenderer::AddMesh(const Mesh& mesh, const glm::mat4& modelToWorld, Color color) {
  if (mesh.positions.empty()) return;
  const glm::mat4 modelToCamera = view_.worldToCamera * modelToWorld;
  const glm::mat3 normalToWorld = glm::transpose(glm::inverse(glm::mat3(modelToWorld)));
  // A mirroring scale turns every triangle's winding round.
  const float facing = glm::determinant(glm::mat3(modelToWorld)) < 0.0f ? -1.0f : 1.0f;
  cameraSpace_.resize(mesh.positions.size());
  for (size_t i = 0; i < mesh.positions.size(); ++i)
    cameraSpace_[i] = modelToCamera * glm::vec4(mesh.positions[i], 1.0f);
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const glm::vec3 corners[3] = {cameraSpace_[a], cameraSpace_[b], cameraSpace_[c]};
    const glm::vec3 outward = glm::cross(corners[1] - corners[0], corners[2] - corners[0]) * facing;
    if (glm::dot(outward, corners[0]) >= 0.0f) continue;  // facing away from the camera
    const glm::vec3 normal = normalToWorld * (mesh.normals[a] + mesh.normals[b] + mesh.normals[c]);
    const float lit = std::max(0.0f, glm::dot(normal, kTowardLight) / std::max(glm::length(normal), 1e-6f));
    AddFace(corners, Shade(color, kAmbient + kDiffuse * lit));
  }
}

void SceneRenderer::AddFace(const glm::vec3 (&corners)[3], SDL_Color color) {
  if (!Finite(corners[0] + corners[1] + corners[2])) return;
  const float depth = corners[0].z + corners[1].z + corners[2].z;
  const float n = view_.nearPlane, f = view_.farPlane, hx = view_.half.x, hy = view_.half.y;
  const auto allOutside = [&](auto outside) {
    return outside(corners[0]) && outside(corners[1]) && outside(corners[2]);
  };
  if (allOutside([&](glm::vec3 p) { return p.z < n; }) || allOutside([&](glm::vec3 p) { return p.z > f; }) ||
      allOutside([&](glm::vec3 p) { return p.x > hx * p.z; }) ||
      allOutside([&](glm::vec3 p) { return p.x < -hx * p.z; }) ||
      allOutside([&](glm::vec3 p) { return p.y > hy * p.z; }) ||
      allOutside([&](glm::vec3 p) { return p.y < -hy * p.z; })) {
    return;
  }
  // Most triangles lie inside the guard band in front of the near plane and need no cut.
  const float gx = kGuardBand * hx, gy = kGuardBand * hy;
  const auto inBand = [&](glm::vec3 p) { return p.z >= n && std::abs(p.x) <= gx * p.z && std::abs(p.y) <= gy * p.z; };
  Polygon polygon = {corners[0], corners[1], corners[2]};
  const int count = inBand(corners[0]) && inBand(corners[1]) && inBand(corners[2]) ? 3 : Clip(polygon, 3);
  const SDL_FPoint first = Project(polygon[0]);
  for (int i = 1; i + 1 < count; ++i) {
    AddScreenTriangle(first, Project(polygon[i]), Project(polygon[i + 1]), color, depth);
  }
  if (!(view_.fog.a > 0.0f)) return;
  // Each corner fades by its own distance; the rasteriser blends the colour across the face.
  for (size_t v = unsorted_.size() - 3 * static_cast<size_t>(count - 2), i = 0; v < unsorted_.size(); ++v, ++i) {
    const int corner = i % 3 == 0 ? 0 : static_cast<int>(i / 3) + static_cast<int>(i % 3);
    unsorted_[v].color = Fogged(color, polygon[corner].z);
  }
}

SDL_Color SceneRenderer::Fogged(SDL_Color color, float depth) const {
  const float span = std::max(view_.fogEnd - view_.fogStart, 1e-3f);
  const float share = std::clamp((depth - view_.fogStart) / span, 0.0f, 1.0f) * std::clamp(view_.fog.a, 0.0f, 1.0f);
  const auto mix = [&](Uint8 near, float far) {
    return static_cast<Uint8>(std::lround(near + (std::clamp(far, 0.0f, 1.0f) * 255.0f - near) * share));
  };
  return {mix(color.r, view_.fog.r), mix(color.g, view_.fog.g), mix(color.b, view_.fog.b), color.a};
}

// Cuts the polygon at the near plane and at the guard band's four sides; returns the corners left.
int SceneRenderer::Clip(Polygon& polygon, int count) const {
  const float gx = kGuardBand * view_.half.x, gy = kGuardBand * view_.half.y, n = view_.nearPlane;
  const auto inside = [&](int plane, glm::vec3 p) {
    switch (plane) {
      case 0: return p.z - n;
      case 1: return gx * p.z - p.x;
      case 2: return gx * p.z + p.x;
      case 3: return gy * p.z - p.y;
      default: return gy * p.z + p.y;
    }
  };
  Polygon kept;
  for (int plane = 0; plane < 5 && count >= 3; ++plane) {
    int out = 0;
    for (int i = 0; i < count; ++i) {
      const glm::vec3 a = polygon[i], b = polygon[(i + 1) % count];
      const float da = inside(plane, a), db = inside(plane, b);
      if (da >= 0.0f) kept[out++] = a;
      if ((da >= 0.0f) != (db >= 0.0f)) kept[out++] = a + (b - a) * (da / (da - db));
    }
    std::copy(kept, kept + out, polygon);
    count = out;
  }
  return count;
}

SDL_FPoint SceneRenderer::Project(glm::vec3 p) const {
  const float x = (p.x / (p.z * view_.half.x) + 1.0f) * 0.5f * kWidth;
  const float y = (1.0f - p.y / (p.z * view_.half.y)) * 0.5f * kHeight;
  return {box_.offset.x + x * box_.scale, box_.offset.y + y * box_.scale};
}

void SceneRenderer::AddScreenTriangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color, float depth) {
  triangles_.push_back({depth, static_cast<uint32_t>(unsorted_.size())});
  for (SDL_FPoint p : {a, b, c}) unsorted_.push_back({p, color, {}});
}

// Particles fly out from the object and fade over the play. Their directions come from the
// object's name and the system's place in the frame, never from a random source, so that the
// same run draws the same pixels.
void SceneRenderer::AddParticles(const ParticleSystem& system, uint32_t ordinal) {
  const float left = system.timeLeft();
  if (left <= 0.0f) return;
  const float t = system.duration > 0.0f ? std::clamp(1.0f - left / system.duration, 0.0f, 1.0f) : 1.0f;
  const uint32_t seed = NameHash(system.object().name()) ^ Mix(ordinal + 1u);
  const glm::vec3 origin = system.transform().position();
  Color color = system.startColor;
  color.a *= 1.0f - t;
  const SDL_Color fill = ToSdl(color);
  const int count = std::clamp(system.burstCount, 0, kMaxParticles);
  const float size = std::clamp(system.startSize, 0.0f, kMaxParticleSize);
  const float reach = std::clamp(system.spread, 0.0f, kMaxParticleSpread) * t;
  for (int k = 0; k < count; ++k) {
    const glm::vec3 world = origin + ParticleDirection(seed + static_cast<uint32_t>(k) * 0x9e3779b9u) * reach;
    const glm::vec3 p = view_.worldToCamera * glm::vec4(world, 1.0f);
    if (!Finite(p) || p.z < view_.nearPlane || p.z > view_.farPlane) continue;
    if (std::abs(p.x) > kGuardBand * view_.half.x * p.z || std::abs(p.y) > kGuardBand * view_.half.y * p.z) continue;
    const SDL_FPoint centre = Project(p);
    const float half = 0.5f * size * (1.0f - 0.5f * t) * 0.5f * kHeight / (p.z * view_.half.y) * box_.scale;
    const SDL_FPoint tl{centre.x - half, centre.y - half}, tr{centre.x + half, centre.y - half};
    const SDL_FPoint br{centre.x + half, centre.y + half}, bl{centre.x - half, centre.y + half};
    AddScreenTriangle(tl, tr, br, fill, 3.0f * p.z);
    AddScreenTriangle(tl, br, bl, fill, 3.0f * p.z);
  }
}

// Back to front; equal depths keep the order they were added in.
void SceneRenderer::SortTriangles() {
  std::sort(triangles_.begin(), triangles_.end(), [](const Triangle& a, const Triangle& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.first < b.first;
  });
}

// In as few calls as the blending allows: SDL's software renderer blends a triangle through a
// scratch surface, so opaque stretches are drawn without blending.
void SceneRenderer::DrawTriangles() {
  for (const Triangle& t : triangles_) sorted_.insert(sorted_.end(), &unsorted_[t.first], &unsorted_[t.first] + 3);
  size_t start = 0;
  for (size_t i = 3; i <= sorted_.size(); i += 3) {
    const bool opaque = sorted_[start].color.a == 255;
    if (i < sorted_.size() && (sorted_[i].color.a == 255) == opaque) continue;
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, &sorted_[start], static_cast<int>(i - start), nullptr, 0);
    start = i;
  }
}

// The sky and the triangles filled straight into the picture's pixels, after what SDL has queued
// for it (the clear of the bars) is done.
void SceneRenderer::FillPixels() {
  SDL_RenderFlush(renderer_);
  if (SDL_MUSTLOCK(pixels_) && SDL_LockSurface(pixels_) != 0) return;
  SpanRasteriser raster(TargetOf(*pixels_));
  const SDL_Rect frame = Frame();
  raster.SetClip(frame.x, frame.y, frame.x + frame.w, frame.y + frame.h);
  for (int band = 0; band < kSkyBands; ++band) {
    const int top = frame.y + frame.h * band / kSkyBands, bottom = frame.y + frame.h * (band + 1) / kSkyBands;
    raster.FillRect(frame.x, top, frame.x + frame.w, bottom, ToRgba(SkyColor(band)));
  }
  for (const Triangle& t : triangles_) {
    const SDL_Vertex* v = &unsorted_[t.first];
    raster.FillTriangle(At(v[0]), At(v[1]), At(v[2]), ToRgba(v[0].color));
  }
  if (SDL_MUSTLOCK(pixels_)) SDL_UnlockSurface(pixels_);
}

}  // namespace rp
