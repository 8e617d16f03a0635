#pragma once

#include <filesystem>
#include <vector>

#include <SDL2/SDL.h>

#include "app/render/text/rich_text.h"
#include "app/render/text/text_cache.h"
#include "app/render/ui_sprites.h"

namespace rp {

class Engine;
class UiElement;

inline constexpr const char* kUiFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kUiBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// What drawing the interface keeps between frames: the fonts, the rendered text, each element's
// pixels when drawing into memory, and scratch lists, so a frame whose texts did not change
// allocates nothing. A missing font leaves text out (with one
// warning in the engine log) and the rest is still drawn. One cache per renderer; destroy it first.
class UiDrawCache {
 public:
  explicit UiDrawCache(const std::filesystem::path& font = kUiFont, const std::filesystem::path& boldFont = kUiBoldFont,
                       size_t textCapacity = TextCache::kDefaultCapacity);

  TextCache& text() { return text_; }
  const UiSprites& sprites() const { return sprites_; }

 private:
  friend class UiPainter;
  TextCache text_;
  bool warnedAboutFont_ = false;
  std::vector<UiElement*> elements_;
  std::vector<TextRun> runs_;
  std::vector<SDL_Vertex> vertices_;
  UiSprites sprites_;
};

// Draws the user interface on top of the scene: every active UI element in creation order (later on top),
// laid out in the 720x1280 portrait reference resolution and scaled to the renderer's output size
// keeping the aspect ratio (letterboxed, centred), the same mapping the scene uses. Works in the
// renderer's output pixels: no logical size or render scale should be set on it. Given `pixels`, the
// 32-bit surface a software renderer draws into, the interface is filled straight into them with our
// own rasteriser instead of SDL's drawing, which allocates on every see-through shape.
void DrawUi(Engine& engine, SDL_Renderer* renderer, UiDrawCache& cache, SDL_Surface* pixels = nullptr);

}  // namespace rp
