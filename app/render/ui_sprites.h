#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/render/span_rasteriser.h"

namespace rp {

class World;

// What each interface element draws into a picture in memory, kept with the pixels it gave: an
// element that draws the same as last frame, wherever on whole pixels, is put on screen from
// those pixels in one pass instead of being filled again shape by shape (its shadow under an opaque
// body costs nothing then). The kept pixels hold the element over nothing, premultiplied, so laying
// them over the frame gives what drawing the shapes in turn gives, but for rounding. What an element
// drew is kept while its component lives (for a while after it was last drawn when it names no
// component), so that effects shown now and then and screens opened again find their pixels.
// Forgotten entries are kept as spares, buffers and all, for the elements that come next, and
// every buffer only grows, so once the interface has shown what it shows a frame allocates
// nothing, new elements (a scene loaded again, say) included.
class UiSprites {
 public:
  UiSprites();
  // Starts recording an element.
  void Begin();
  // Triangles (three vertices each, in output pixels) filled with their corners' colours.
  void Triangles(const std::vector<SDL_Vertex>& vertices);
  void Rect(int left, int top, int right, int bottom, Rgba8 color);
  // A picture's alpha tinted and stretched to the box, as SpanRasteriser::CopyTinted does; `version`
  // changes whenever a picture at the same address may hold other pixels.
  void Copy(const SDL_Surface* picture, uint64_t version, int left, int top, int width, int height, Rgba8 tint);
  // Puts what was recorded since Begin on `screen`, drawn again only if it differs from what
  // `element` recorded last time. `owner`, when given, is the component the element is, by which
  // its entry is known to be free once the component is gone.
  void End(const void* element, const PixelTarget& screen, Handle owner = {});
  // Starts a frame: the entries whose owner is gone from `live` (or belonged to another world)
  // are free for the elements drawn next, so a scene loaded anew takes the last one's buffers.
  void BeginFrame(const World& live);
  // Ends a frame, forgetting the elements without an owner that have not been drawn for
  // kKeptFrames frames.
  void EndFrame();
  static constexpr uint64_t kKeptFrames = 600;

  // How many times an element's pixels were drawn afresh.
  uint64_t redraws() const { return redraws_; }
  size_t size() const { return kept_.size(); }
  // Forgotten entries waiting for a new element.
  size_t spares() const { return spares_.size(); }
  // The pixels kept for `element`, null when none are.
  const uint32_t* pixels(const void* element) const;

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
    std::vector<RowExtent> rows;  // where each row of `pixels` holds anything
    uint64_t lastFrame = 0;
    Handle owner;
  };

  using Kept = std::unordered_map<const void*, Sprite>;
  static constexpr size_t kReserved = 256;  // entries the table holds before it grows

  bool Bounds(const PixelTarget& screen, SDL_Rect& box) const;
  Sprite& Entry(const void* element, size_t area);
  template <class Gone>
  void Spare(Gone gone);
  void MoveBy(int dx, int dy);
  bool Same(const Sprite& sprite, const SDL_Rect& box) const;
  void Redraw(Sprite& sprite, const SDL_Rect& box, const PixelTarget& screen);

  std::vector<Op> ops_;
  std::vector<SDL_Vertex> vertices_;
  Kept kept_;
  std::vector<Kept::node_type> spares_;
  uint64_t redraws_ = 0;
  uint64_t frame_ = 0;
};

}  // namespace rp
