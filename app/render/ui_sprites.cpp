#include "app/render/ui_sprites.h"

#include "app/render/sdl_pixels.h"
#include "platform/core/world.h"

#include <algorithm>
#include <cmath>

namespace rp {
namespace {

bool SameColor(Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.color.r == b.color.r &&
         a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

// Far beyond any screen; a corner out there is clamped to it before it becomes a pixel bound.
constexpr float kFarOut = 1 << 20;

int FloorPixel(float v) { return static_cast<int>(std::floor(std::clamp(v, -kFarOut, kFarOut))); }
int CeilPixel(float v) { return static_cast<int>(std::ceil(std::clamp(v, -kFarOut, kFarOut))); }

// Copies into `to`, keeping its buffer when it is large enough and growing it by half again at
// least when it is not, so a list that grows a little each time seldom allocates.
template <class T>
void CopyInto(std::vector<T>& to, const std::vector<T>& from) {
  if (from.size() > to.capacity()) to.reserve(std::max(from.size(), to.capacity() * 3 / 2));
  to.assign(from.begin(), from.end());
}

}  // namespace

UiSprites::UiSprites() {
  kept_.reserve(kReserved);
  spares_.reserve(kReserved);
}

const uint32_t* UiSprites::pixels(const void* element) const {
  const auto at = kept_.find(element);
  return at == kept_.end() ? nullptr : at->second.pixels.data();
}

bool UiSprites::Op::operator==(const Op& o) const {
  return kind == o.kind && left == o.left && top == o.top && right == o.right && bottom == o.bottom &&
         SameColor(color, o.color) && first == o.first && count == o.count && picture == o.picture &&
         version == o.version;
}

void UiSprites::Begin() {
  ops_.clear();
  vertices_.clear();
}

// Triangles clear at every corner fill nothing and are left out, so they neither widen the
// pixels kept nor cost a pass over them.
void UiSprites::Triangles(const std::vector<SDL_Vertex>& vertices) {
  const size_t first = vertices_.size();
  for (size_t i = 0; i + 2 < vertices.size(); i += 3) {
    if (vertices[i].color.a == 0 && vertices[i + 1].color.a == 0 && vertices[i + 2].color.a == 0) continue;
    vertices_.insert(vertices_.end(), vertices.begin() + static_cast<ptrdiff_t>(i),
                     vertices.begin() + static_cast<ptrdiff_t>(i + 3));
  }
  if (vertices_.size() > first) {
    ops_.push_back({Op::Kind::Triangles, 0, 0, 0, 0, {}, first, vertices_.size() - first, nullptr, 0});
  }
}

void UiSprites::Rect(int left, int top, int right, int bottom, Rgba8 color) {
  if (color.a == 0 || left >= right || top >= bottom) return;
  ops_.push_back({Op::Kind::Rect, left, top, right, bottom, color, 0, 0, nullptr, 0});
}

void UiSprites::Copy(const SDL_Surface* picture, uint64_t version, int left, int top, int width, int height,
                     Rgba8 tint) {
  if (!picture || tint.a == 0 || width <= 0 || height <= 0) return;
  ops_.push_back({Op::Kind::Copy, left, top, width, height, tint, 0, 0, picture, version});
}

// The pixels any op may touch, within the screen; false when there are none.
bool UiSprites::Bounds(const PixelTarget& screen, SDL_Rect& box) const {
  int left = screen.width, top = screen.height, right = 0, bottom = 0;
  const auto grow = [&](int l, int t, int r, int b) {
    left = std::min(left, l);
    top = std::min(top, t);
    right = std::max(right, r);
    bottom = std::max(bottom, b);
  };
  for (const Op& op : ops_) {
    if (op.kind == Op::Kind::Rect) grow(op.left, op.top, op.right, op.bottom);
    if (op.kind == Op::Kind::Copy) grow(op.left, op.top, op.left + op.right, op.top + op.bottom);
  }
  for (const SDL_Vertex& v : vertices_) {
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) continue;  // such a triangle is not filled
    grow(FloorPixel(v.position.x), FloorPixel(v.position.y), CeilPixel(v.position.x) + 1, CeilPixel(v.position.y) + 1);
  }
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, screen.width);
  bottom = std::min(bottom, screen.height);
  box = {left, top, right - left, bottom - top};
  return left < right && top < bottom;
}

// Whole pixels keep every corner's place within its pixel exactly, so the shapes fill the same
// pixels moved.
void UiSprites::MoveBy(int dx, int dy) {
  for (Op& op : ops_) {
    if (op.kind == Op::Kind::Triangles) continue;
    op.left += dx;
    op.top += dy;
    if (op.kind == Op::Kind::Rect) {
      op.right += dx;
      op.bottom += dy;
    }
  }
  for (SDL_Vertex& v : vertices_) {
    v.position.x += static_cast<float>(dx);
    v.position.y += static_cast<float>(dy);
  }
}

bool UiSprites::Same(const Sprite& sprite, const SDL_Rect& box) const {
  return sprite.width == box.w && sprite.height == box.h && sprite.ops == ops_ &&
         std::equal(sprite.vertices.begin(), sprite.vertices.end(), vertices_.begin(), vertices_.end(), SameVertex);
}

void UiSprites::Redraw(Sprite& sprite, const SDL_Rect& box, const PixelTarget& screen) {
  ++redraws_;
  CopyInto(sprite.ops, ops_);
  CopyInto(sprite.vertices, vertices_);
  sprite.width = box.w;
  sprite.height = box.h;
  // Grown by half again at least, so a bar that widens a little each frame seldom allocates.
  const size_t area = static_cast<size_t>(box.w) * static_cast<size_t>(box.h);
  if (area > sprite.pixels.capacity()) sprite.pixels.reserve(std::max(area, sprite.pixels.capacity() * 3 / 2));
  sprite.pixels.assign(area, 0u);
  PixelTarget own = screen;
  own.pixels = sprite.pixels.data();
  own.width = own.pitch = box.w;
  own.height = box.h;
  SpanRasteriser raster(own);
  for (const Op& op : ops_) {
    switch (op.kind) {
      case Op::Kind::Rect: raster.FillRect(op.left, op.top, op.right, op.bottom, op.color); break;
      case Op::Kind::Copy: {
        raster.CopyTinted(TargetOf(*op.picture), op.left, op.top, op.right, op.bottom, op.color);
        break;
      }
      case Op::Kind::Triangles:
        for (size_t i = op.first; i < op.first + op.count; i += 3) {
          const SDL_Vertex* v = &vertices_[i];
          raster.FillShadedTriangle(At(v[0]), At(v[1]), At(v[2]), ToRgba(v[0].color), ToRgba(v[1].color),
                                    ToRgba(v[2].color));
        }
        break;
    }
  }
  const auto height = static_cast<size_t>(box.h);
  if (height > sprite.rows.capacity()) sprite.rows.reserve(std::max(height, sprite.rows.capacity() * 3 / 2));
  MeasureRows(own, sprite.rows);
}

void UiSprites::End(const void* element, const PixelTarget& screen, Handle owner) {
  SDL_Rect box;
  if (ops_.empty() || !Bounds(screen, box)) return;
  MoveBy(-box.x, -box.y);
  Sprite& sprite = Entry(element, static_cast<size_t>(box.w) * static_cast<size_t>(box.h));
  sprite.lastFrame = frame_;
  sprite.owner = owner;
  if (!Same(sprite, box)) Redraw(sprite, box, screen);
  PixelTarget own = screen;
  own.pixels = sprite.pixels.data();
  own.width = own.pitch = box.w;
  own.height = box.h;
  SpanRasteriser(screen).DrawPremultiplied(own, box.x, box.y, sprite.rows.data());
}

// The element's entry; a new element takes the spare whose pixels fit it most closely (the
// largest one when none fits), so buffers go where they are needed.
UiSprites::Sprite& UiSprites::Entry(const void* element, size_t area) {
  if (const auto at = kept_.find(element); at != kept_.end()) return at->second;
  if (spares_.empty()) return kept_[element];
  const auto fit = [area](const Kept::node_type& a, const Kept::node_type& b) {
    const size_t ca = a.mapped().pixels.capacity(), cb = b.mapped().pixels.capacity();
    if ((ca >= area) != (cb >= area)) return ca >= area;
    return ca >= area ? ca < cb : ca > cb;
  };
  std::iter_swap(std::min_element(spares_.begin(), spares_.end(), fit), std::prev(spares_.end()));
  Kept::node_type node = std::move(spares_.back());
  spares_.pop_back();
  node.key() = element;
  // Made to differ from every list of shapes, so the element's pixels are drawn afresh.
  node.mapped().width = -1;
  return kept_.insert(std::move(node)).position->second;
}

// Moves the entries `gone` picks to the spares.
template <class Gone>
void UiSprites::Spare(Gone gone) {
  for (auto at = kept_.begin(); at != kept_.end();) {
    if (!gone(at->second)) {
      ++at;
      continue;
    }
    const auto next = std::next(at);
    spares_.push_back(kept_.extract(at));
    at = next;
  }
}

// A removed component's slot has moved on to another generation, so its handle finds nothing.
void UiSprites::BeginFrame(const World& live) {
  Spare([&](const Sprite& sprite) {
    return sprite.owner.generation != 0 && (!live.Made(sprite.owner) || LookUpComponent(sprite.owner) == nullptr);
  });
}

void UiSprites::EndFrame() {
  ++frame_;
  Spare([&](const Sprite& sprite) { return sprite.owner.generation == 0 && frame_ - sprite.lastFrame > kKeptFrames; });
}

}  // namespace rp
