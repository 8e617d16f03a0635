#pragma once

#include <SDL2/SDL.h>

#include <span>
#include <vector>

#include "platform/ui/icon.h"

namespace rp {

// Flat shapes of the interface as triangles for SDL_RenderGeometry, appended to a list the caller
// reuses from frame to frame so drawing allocates nothing once the list has grown.
class ShapeList {
 public:
  explicit ShapeList(std::vector<SDL_Vertex>& vertices) : vertices_(vertices) { vertices_.clear(); }

  // A convex polygon, its points in order around it.
  void Convex(std::span<const SDL_FPoint> points, SDL_Color color);
  // A rectangle with rounded corners; with `softness` above 0 its edge fades out over that width,
  // half inside the rectangle and half outside (a soft shadow).
  void RoundedRect(const SDL_FRect& rect, float radius, SDL_Color color, float softness = 0.0f);
  void Disc(SDL_FPoint centre, float radius, SDL_Color color);
  void Ring(SDL_FPoint centre, float outer, float inner, SDL_Color color);
  void Segment(SDL_FPoint from, SDL_FPoint to, float width, SDL_Color color);
  // The icon filling the square centred in `rect`.
  void DrawIcon(IconShape shape, const SDL_FRect& rect, SDL_Color body, SDL_Color detail);

  const std::vector<SDL_Vertex>& vertices() const { return vertices_; }

 private:
  void Triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color);
  void Quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d, SDL_Color inner, SDL_Color outer);

  std::vector<SDL_Vertex>& vertices_;
};

}  // namespace rp
