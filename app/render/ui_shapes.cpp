/*
 * Builds shapes and icons as plain triangle lists with a colour at each vertex, for a caller to
 * draw. Triangle and Quad append to vertices_, the other shapes are made of these two, and
 * DrawIcon composes its icons from the shapes. Order matters: parts added later are meant to cover
 * earlier ones. Soft edges come from strips whose outer vertices fade to zero alpha.
 */
#include "app/render/ui_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rp {
namespace {

constexpr int kCornerSteps = 6;   // segments of a quarter circle
constexpr int kCircleSteps = 32;  // segments of a whole one
constexpr float kPi = std::numbers::pi_v<float>;

SDL_FPoint At(SDL_FPoint centre, float radius, float angle) {
  // With y pointing down, angle 0 is to the right and growing angles turn clockwise.
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// The point at `angle` on the outline of a rounded rectangle grown by `grow` on every side.
SDL_FPoint CornerPoint(const SDL_FRect& rect, float radius, float grow, int corner, int step) {
  // Corners run clockwise from the bottom right, and corner k covers the quarter turn from k * 90
  // degrees: corner 1, step 3 is at 135 degrees, down and to the left. The arc centres do not
  // depend on grow, so the inner and outer points of one step lie on the same ray.
  const float x0 = rect.x + radius, x1 = rect.x + rect.w - radius;
  const float y0 = rect.y + radius, y1 = rect.y + rect.h - radius;
  const std::array<SDL_FPoint, 4> centres{{{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}}};
  const float angle = 0.5f * kPi * (static_cast<float>(corner) + static_cast<float>(step) / kCornerSteps);
  return At(centres[corner], radius + grow, angle);
}

// Icon space: -1..1 on both axes, y down, mapped onto the square centred in a rectangle.
struct IconSpace {
  SDL_FPoint centre;
  float half;
  SDL_FPoint operator()(float x, float y) const { return {centre.x + x * half, centre.y + y * half}; }
  // One argument scales a length and two map a point, so radii and widths are given in the same
  // units as positions.
  float operator()(float length) const { return length * half; }
};

}  // namespace

void ShapeList::Triangle(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_Color color) {
  for (const SDL_FPoint& p : {a, b, c}) vertices_.push_back({p, color, {0.0f, 0.0f}});
}

void ShapeList::Quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d, SDL_Color inner, SDL_Color outer) {
  // a, b on the inner edge, c, d the matching outer points.
  vertices_.push_back({a, inner, {0.0f, 0.0f}});
  vertices_.push_back({b, inner, {0.0f, 0.0f}});
  vertices_.push_back({c, outer, {0.0f, 0.0f}});
  // The second triangle shares the diagonal from a to c. With c and d swapped the two would
  // overlap and leave part of the strip open.
  vertices_.push_back({a, inner, {0.0f, 0.0f}});
  vertices_.push_back({c, outer, {0.0f, 0.0f}});
  vertices_.push_back({d, outer, {0.0f, 0.0f}});
}

void ShapeList::Convex(std::span<const SDL_FPoint> points, SDL_Color color) {
  // A fan from the first point: five points make three triangles, and fewer than three points make
  // none. A shape that is not convex could be filled outside its outline.
  for (size_t i = 1; i + 1 < points.size(); ++i) Triangle(points[0], points[i], points[i + 1], color);
}

void ShapeList::RoundedRect(const SDL_FRect& rect, float radius, SDL_Color color, float softness) {
  if (!(rect.w > 0.0f && rect.h > 0.0f)) return;
  // The fade straddles the outline: a softness of 10 is solid up to 5 inside it and gone 5
  // outside.
  const float edge = std::max(0.0f, softness) * 0.5f;
  // At least edge, so that the inner arc's radius, r - edge, is not negative; otherwise at most
  // half the shorter side, so a 40 by 20 box asked for 30 gets 10.
  const float r = std::clamp(radius, edge, std::max(edge, 0.5f * std::min(rect.w, rect.h)));
  const SDL_FPoint middle{rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h};
  // The colour is kept and only alpha drops to zero, so the fade does not shift towards black.
  SDL_Color clear = color;
  clear.a = 0;
  for (int corner = 0; corner < 4; ++corner) {
    // A hard-edged box takes 4 * 6 corner triangles and 4 side ones, 28 in all. With radius 0 the
    // corner ones have no area and the sides alone fill it.
    for (int step = 0; step < kCornerSteps; ++step) {
      const SDL_FPoint a = CornerPoint(rect, r, -edge, corner, step);
      const SDL_FPoint b = CornerPoint(rect, r, -edge, corner, step + 1);
      Triangle(middle, a, b, color);
      // The straight side after each corner is the last step's segment to the next corner.
      const int nextCorner = (corner + 1) % 4;
      if (step == kCornerSteps - 1) Triangle(middle, b, CornerPoint(rect, r, -edge, nextCorner, 0), color);
      if (edge <= 0.0f) continue;
      Quad(a, b, CornerPoint(rect, r, edge, corner, step + 1), CornerPoint(rect, r, edge, corner, step), color, clear);
      if (step == kCornerSteps - 1) {
        Quad(b, CornerPoint(rect, r, -edge, nextCorner, 0), CornerPoint(rect, r, edge, nextCorner, 0),
             CornerPoint(rect, r, edge, corner, step + 1), color, clear);
      }
    }
  }
}

void ShapeList::Disc(SDL_FPoint centre, float radius, SDL_Color color) {
  const float step = 2.0f * kPi / kCircleSteps;
  for (int i = 0; i < kCircleSteps; ++i) {
    Triangle(centre, At(centre, radius, step * static_cast<float>(i)), At(centre, radius, step * (i + 1.0f)), color);
  }
}

void ShapeList::Ring(SDL_FPoint centre, float outer, float inner, SDL_Color color) {
  const float step = 2.0f * kPi / kCircleSteps;
  for (int i = 0; i < kCircleSteps; ++i) {
    const float a = step * static_cast<float>(i), b = step * (i + 1.0f);
    // The same colour on both edges makes the strip flat, with no fade.
    Quad(At(centre, inner, a), At(centre, inner, b), At(centre, outer, b), At(centre, outer, a), color, color);
  }
}

void ShapeList::Segment(SDL_FPoint from, SDL_FPoint to, float width, SDL_Color color) {
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float length = std::hypot(dx, dy);
  // A zero length has no direction and would divide by zero below.
  if (!(length > 0.0f)) return;
  // Half the width along the normal: from (0, 0) to (10, 0) with width 4 the corners lie at y 2
  // and -2. The ends are square and stop at the points given.
  const float nx = -dy / length * 0.5f * width, ny = dx / length * 0.5f * width;
  Quad({from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}, color,
       color);
}

void ShapeList::DrawIcon(IconShape shape, const SDL_FRect& rect, SDL_Color body, SDL_Color detail) {
  // Half the shorter side keeps icons undistorted: a 200 by 80 rectangle gives 40.
  const IconSpace s{{rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h}, 0.5f * std::min(rect.w, rect.h)};
  if (!(s.half > 0.0f)) return;
  const auto bolt = [&](float size, SDL_Color color) {
    // The lower half is this triangle mirrored through the centre, and the two overlap there.
    const std::array<SDL_FPoint, 3> upper{s(0.25f * size, -size), s(-0.6f * size, 0.12f * size),
                                          s(0.15f * size, 0.12f * size)};
    const std::array<SDL_FPoint, 3> lower{s(-0.25f * size, size), s(0.6f * size, -0.12f * size),
                                          s(-0.15f * size, -0.12f * size)};
    Convex(upper, color);
    Convex(lower, color);
  };
  switch (shape) {
    case IconShape::Coin:
      Disc(s(0.0f, 0.0f), s(1.0f), detail);
      // Drawn over the larger disc, this leaves a rim 0.22 wide in the detail colour.
      Disc(s(0.0f, 0.0f), s(0.78f), body);
      Segment(s(0.0f, -0.42f), s(0.0f, 0.42f), s(0.2f), detail);
      break;
    case IconShape::Key: {
      Ring(s(-0.5f, 0.0f), s(0.45f), s(0.2f), body);
      // The shaft starts at -0.1, inside the ring's outer edge at -0.05, so no gap shows between
      // them.
      const std::array<SDL_FPoint, 4> shaft{s(-0.1f, -0.11f), s(0.95f, -0.11f), s(0.95f, 0.11f), s(-0.1f, 0.11f)};
      Convex(shaft, body);
      Segment(s(0.62f, 0.05f), s(0.62f, 0.42f), s(0.16f), body);
      Segment(s(0.86f, 0.05f), s(0.86f, 0.32f), s(0.16f), body);
      break;
    }
    case IconShape::Shield: {
      const std::array<SDL_FPoint, 5> outline{s(-0.8f, -0.9f), s(0.8f, -0.9f), s(0.8f, 0.05f), s(0.0f, 0.95f),
                                              s(-0.8f, 0.05f)};
      Convex(outline, body);
      bolt(0.55f, detail);
      break;
    }
    case IconShape::Bolt: bolt(1.0f, body); break;
    case IconShape::Tick:
      Segment(s(-0.75f, 0.0f), s(-0.22f, 0.55f), s(0.3f), body);
      Segment(s(-0.22f, 0.55f), s(0.8f, -0.6f), s(0.3f), body);
      // Fills the notch between the two square ends at the elbow; its radius is half their width.
      Disc(s(-0.22f, 0.55f), s(0.15f), body);
      break;
    case IconShape::Lock:
      Ring(s(0.0f, -0.25f), s(0.5f), s(0.3f), body);
      // The body starts at y -0.1 and covers the lower part of the ring, leaving the upper part as
      // the shackle.
      RoundedRect({s(-0.7f, 0.0f).x, s(-0.7f, -0.1f).y, s(1.4f), s(1.0f)}, s(0.15f), body);
      Disc(s(0.0f, 0.35f), s(0.14f), detail);
      break;
    case IconShape::Pause:
      RoundedRect({s(-0.6f, -0.8f).x, s(-0.6f, -0.8f).y, s(0.4f), s(1.6f)}, s(0.1f), body);
      RoundedRect({s(0.2f, -0.8f).x, s(0.2f, -0.8f).y, s(0.4f), s(1.6f)}, s(0.1f), body);
      break;
    case IconShape::None: break;
  }
}

}  // namespace rp
