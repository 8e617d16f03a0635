#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/span_rasteriser.h"

namespace rp {

// What each interface element draws into a picture in memory, kept with the pixels it gave: an
// element that draws the same as last frame, wherever on whole pixels, is put on screen from
// those pixels in one pass instead of being filled again shape by shape (its shadow under an opaque
// body costs nothing then). The kept pixels hold the element over nothing, premultiplied, so laying
// them over the frame gives what drawing the shapes in turn gives, but for rounding. What an element
// drew is kept for a while after it was last drawn, so that effects shown now and then and screens
// opened again find their pixels; a frame like the last one allocates nothing.
class UiSprites {
 public:
  // Starts recording an element.
  void Begin();
  // Triangles (three vertices each, in output pixels) filled with their corners' colours.
  void Triangles(const std::vector<SDL_Vertex>& vertices);
  void Rect(int left, int top, int right, int bottom, Rgba8 color);
  // A picture's alpha tinted and stretched to the box, as SpanRasteriser::CopyTinted does; `version`
  // changes whenever a picture at the same address may hold other pixels.
  void Copy(const SDL_Surface* picture, uint64_t version, int left, int top, int width, int height, Rgba8 tint);
  // Puts what was recorded since Begin on `screen`, drawn again only if it differs from what
  // `element` recorded last time.
  void End(const void* element, const PixelTarget& screen);
  // Ends a frame, forgetting the elements that have not been drawn for kKeptFrames frames.
  void EndFrame();
  static constexpr uint64_t kKeptFrames = 600;

  // How many times an element's pixels were drawn afresh.
  uint64_t redraws() const { return redraws_; }
  size_t size() const { return kept_.size(); }

 private:
  struct Op {
    enum class Kind : uint8_t { Triangles, Rect, Copy } kind;
    int left, top, right, bottom;  // a rectangle, or a copy's box as left, top, width, height
    Rgba8 color;
    size_t first, count;  // of the triangles' vertices
    const SDL_Surface* picture;
    uint64_t version;
    bool operator==(const Op& o) const;
  };
  struct Sprite {
    std::vector<Op> ops;  // relative to the sprite's top-left pixel
    std::vector<SDL_Vertex> vertices;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint64_t lastFrame = 0;
  };

  bool Bounds(const PixelTarget& screen, SDL_Rect& box) const;
  void MoveBy(int dx, int dy);
  bool Same(const Sprite& sprite, const SDL_Rect& box) const;
  void Redraw(Sprite& sprite, const SDL_Rect& box, const PixelTarget& screen);

  std::vector<Op> ops_;
  std::vector<SDL_Vertex> vertices_;
  std::unordered_map<const void*, Sprite> kept_;
  uint64_t redraws_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace rp
