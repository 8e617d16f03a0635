/*
 * Paints the interface for one frame, through SDL's renderer or into a surface in memory. DrawUi
 * picks the output and runs a UiPainter, which sorts the elements, maps each from reference pixels
 * to output pixels and turns it into rectangles, triangles or text copies. The two outputs part in
 * FillRect, Geometry and CopyText: with a pixel target they hand the work to the cache's sprites,
 * otherwise they call SDL. Scratch lists, text textures and sprites live in the UiDrawCache, so
 * the painter itself lasts one frame.
 */
#include "app/render/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/render/sdl_pixels.h"
#include "app/render/ui_shapes.h"
#include "app/sdl/letterbox.h"
#include "platform/core/engine.h"
#include "platform/render/span_rasteriser.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/ui_input.h"
#include "platform/ui/widgets.h"

namespace rp {
namespace {

constexpr float kPressedShade = 0.8f;                        // a held button reads as pushed in
constexpr float kPressedScale = 0.94f;                       // and shrinks a little, caption and all
constexpr Color kDefaultSliderFill{1.0f, 1.0f, 1.0f, 1.0f};  // for a slider without a "Fill" child
constexpr int kPieSegmentsPerTurn = 96;

// Reference pixels to output pixels, fitted the way the scene is.
struct Mapping {
  Letterbox box;

  static Mapping Of(SDL_Renderer* renderer) {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return {FitReference(glm::vec2(width, height))};
  }
  float scale() const { return box.scale; }
  // The element's rectangle; inside a held button it shrinks towards the button's centre.
  SDL_FRect Rect(const UiElement& element) const {
    const glm::vec3 position = element.transform().position();
    // The absolute scale keeps a mirrored element's width and height positive.
    const glm::vec3 scale = glm::abs(element.transform().lossyScale());
    glm::vec2 centre(position.x, position.y);
    glm::vec2 extent = element.size * glm::vec2(scale.x, scale.y);
    if (const Button* held = HeldButtonAround(element)) {
      const glm::vec3 pivot = held->transform().position();
      // Both the distance to the button's centre and the size shrink, so the parts keep their
      // arrangement. With the button at x 100, a child at 150 lands on 100 + 50 * 0.94 = 147.
      centre = glm::vec2(pivot.x, pivot.y) + (centre - glm::vec2(pivot.x, pivot.y)) * kPressedScale;
      extent *= kPressedScale;
    }
    extent *= box.scale;
    const glm::vec2 topLeft = box.offset + centre * box.scale - 0.5f * extent;
    return {topLeft.x, topLeft.y, extent.x, extent.y};
  }

  // Walks from the element's own object up through its parents, so a button counts for itself and
  // for what hangs under it; the nearest held one wins.
  static const Button* HeldButtonAround(const UiElement& element) {
    for (const SceneObject* at = &element.object(); at; at = at->parent()) {
      if (const Button* button = at->Find<Button>(); button && button->pressed()) return button;
    }
    return nullptr;
  }
};

// Values outside 0..1 are clamped first, as they would not fit the byte; 0.5 gives 127.5 and
// rounds to 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

SDL_Color ToSdl(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

// Alpha is left alone, so a darkened button is no more see-through than before.
Color Shaded(const Color& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

const Slider* EnabledSlider(const SceneObject* object) {
  const Slider* slider = object ? object->Find<Slider>() : nullptr;
  return slider && slider->enabled() ? slider : nullptr;
}

// A slider's "Fill" picture is drawn by the slider itself, cut to the slider's value.
bool IsSliderFill(const Image& image) {
  // When the slider is disabled, its Fill is an ordinary picture and DrawImage draws it like the
  // others.
  return image.object().name() == "Fill" && EnabledSlider(image.object().parent()) != nullptr;
}

// A counter's text changes all the time; drawn a character at a time, each digit is rendered once
// and every later number is made of textures already cached.
bool IsCount(std::string_view text) {
  // A text like -12 passes, while 3.5 or 1,000 does not and is drawn as one run.
  return !text.empty() && text.find_first_not_of("-0123456789") == std::string_view::npos;
}

void OneRunPerCharacter(std::string_view text, const TextStyle& style, std::vector<TextRun>& runs) {
  runs.clear();
  // Cutting at each byte works because IsCount lets through only one-byte characters; a longer
  // UTF-8 character would be split.
  for (size_t i = 0; i < text.size(); ++i) runs.push_back({text.substr(i, 1), style});
}

}  // namespace

// Draws one frame of the interface with the cache's fonts and scratch lists.
class UiPainter {
 public:
  // The output size is measured once, here, so a painter kept across a resize would go on using
  // the old mapping.
  UiPainter(Engine& engine, SDL_Renderer* renderer, UiDrawCache& cache, const PixelTarget* pixels)
      : engine_(engine), renderer_(renderer), cache_(cache), pixels_(pixels), mapping_(Mapping::Of(renderer)) {}

  void DrawAll() {
    // The caller's draw colour and blend mode are saved now and put back at the end, as FillRect
    // changes the colour and see-through shapes need blending.
    Uint8 r, g, b, a;
    SDL_BlendMode blend;
    SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer_, &blend);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    Collect();
    if (pixels_) cache_.sprites_.BeginFrame(engine_.world());
    for (UiElement* element : cache_.elements_) {
      if (!pixels_) {
        Draw(*element);
        continue;
      }
      // What Draw submits between Begin and End goes to the sprites, and End is the call that
      // receives the target, so each element needs the whole pair.
      cache_.sprites_.Begin();
      Draw(*element);
      cache_.sprites_.End(element, *pixels_, element->handle());
    }
    if (pixels_) cache_.sprites_.EndFrame();
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, r, g, b, a);
  }

 private:
  void Collect() {
    // The live elements, as the input side keeps them, instead of a walk over every object: the
    // interface is a few dozen elements in a level of thousands of objects.
    auto& elements = cache_.elements_;
    elements = engine_.Service<UiInput>().elements();
    std::sort(elements.begin(), elements.end(),
              [](const UiElement* a, const UiElement* b) { return a->stackingOrder() < b->stackingOrder(); });
  }

  void Draw(const UiElement& element) {
    if (const auto* image = dynamic_cast<const Image*>(&element)) DrawImage(*image);
    if (const auto* label = dynamic_cast<const TextLabel*>(&element)) DrawLabel(*label);
    if (const auto* icon = dynamic_cast<const Icon*>(&element)) DrawIcon(*icon);
  }

  void DrawIcon(const Icon& icon) {
    ShapeList shapes(cache_.vertices_);
    shapes.DrawIcon(icon.shapeKind(), mapping_.Rect(icon), ToSdl(icon.color), ToSdl(icon.detailColor));
    Submit(shapes);
  }

  void Submit(const ShapeList& shapes) { Geometry(shapes.vertices()); }

  void Geometry(const std::vector<SDL_Vertex>& vertices) {
    if (vertices.empty()) return;
    if (pixels_) return cache_.sprites_.Triangles(vertices);
    // There is no index list, so every three vertices in a row form one triangle, and with no
    // texture the vertex colours alone decide the result.
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
  }

  void DrawShadow(const Image& image, const SDL_FRect& rect) {
    if (!(image.shadowColor.a > 0.0f)) return;
    const float scale = mapping_.scale();
    // The rectangle is already in output pixels but the offset is in reference pixels: at scale
    // 1.5 an offset of 4 becomes 6.
    const SDL_FRect shadow{rect.x + image.shadowOffset.x * scale, rect.y + image.shadowOffset.y * scale, rect.w,
                           rect.h};
    ShapeList shapes(cache_.vertices_);
    shapes.RoundedRect(shadow, image.cornerRadius * scale, ToSdl(image.shadowColor), image.shadowSoftness * scale);
    Submit(shapes);
  }

  // A plain rectangle, or a rounded one when the picture asks for corners.
  void FillBox(const SDL_FRect& rect, float radius, const Color& color) {
    if (!(radius > 0.0f)) return FillRect(rect, color);
    ShapeList shapes(cache_.vertices_);
    // Only the radius still needs scaling; the rectangle comes in output pixels.
    shapes.RoundedRect(rect, radius * mapping_.scale(), ToSdl(color));
    Submit(shapes);
  }

  void DrawImage(const Image& image) {
    if (IsSliderFill(image)) return;
    Color color = image.color;
    // Only a button on the same object darkens the picture; a picture on a child shrinks through
    // Rect but keeps its colour.
    if (const Button* button = image.object().Find<Button>(); button && button->pressed()) {
      color = Shaded(color, kPressedShade);
    }
    const SDL_FRect rect = mapping_.Rect(image);
    // The shadow goes first so that the picture covers it.
    DrawShadow(image, rect);
    // The slider is tested before radialFill, so an object with both is drawn as a slider.
    if (const Slider* slider = EnabledSlider(&image.object())) {
      DrawSlider(*slider, image, rect, color);
    } else if (image.radialFill) {
      FillPie(rect, image.fillAmount, color);
    } else {
      FillBox(rect, image.cornerRadius, color);
    }
  }

  // The slider's own picture is the track; the fill grows from its left edge.
  void DrawSlider(const Slider& slider, const Image& trackImage, const SDL_FRect& track, const Color& trackColor) {
    FillBox(track, trackImage.cornerRadius, trackColor);
    const float share = slider.normalizedValue();
    for (const Transform* child : slider.transform().children()) {
      if (child->object().name() != "Fill") continue;
      const Image* fill = child->object().Find<Image>();
      // A hidden Fill leaves the bare track; going on to the end would bring up the default fill
      // instead.
      if (!fill || !fill->IsActiveAndEnabled()) return;
      SDL_FRect rect = mapping_.Rect(*fill);
      // Only the width is cut: a share of 0.25 leaves 50 of 200 pixels, measured from the left
      // edge. A share of 0 draws nothing, because empty rectangles are skipped further down.
      rect.w *= share;
      FillBox(rect, fill->cornerRadius, fill->color);
      return;
    }
    FillBox({track.x, track.y, track.w * share, track.h}, trackImage.cornerRadius, kDefaultSliderFill);
  }

  void FillRect(const SDL_FRect& rect, const Color& color) {
    if (!(rect.w > 0.0f && rect.h > 0.0f)) return;
    const SDL_Color c = ToSdl(color);
    if (pixels_) {
      // Whole pixels, cut the way SDL cuts a rectangle it fills.
      const int left = static_cast<int>(rect.x), top = static_cast<int>(rect.y);
      // Position and size are cut separately: x 10.6 with width 5.7 gives left 10 and right 10 + 5
      // = 15, although the exact edge is at 16.3.
      cache_.sprites_.Rect(left, top, left + static_cast<int>(rect.w), top + static_cast<int>(rect.h), ToRgba(c));
      return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &rect);
  }

  // A pie in the ellipse that fits the rectangle, from twelve o'clock clockwise.
  void FillPie(const SDL_FRect& rect, float amount, const Color& color) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (!(amount > 0.0f && rect.w > 0.0f && rect.h > 0.0f)) return;
    // The count follows the share so that the arc stays equally smooth: 0.25 gives 24 segments of
    // 3.75 degrees, and 0.01 still gets one.
    const int segments = std::max(1, static_cast<int>(std::ceil(kPieSegmentsPerTurn * amount)));
    const SDL_FPoint centre{rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h};
    const float step = 2.0f * std::numbers::pi_v<float> * amount / static_cast<float>(segments);
    const auto at = [&](int i) {
      // Starting a quarter turn back puts the first point at the top; y grows downwards, so rising
      // angles run clockwise.
      const float angle = -0.5f * std::numbers::pi_v<float> + step * static_cast<float>(i);
      return SDL_FPoint{centre.x + 0.5f * rect.w * std::cos(angle), centre.y + 0.5f * rect.h * std::sin(angle)};
    };
    const SDL_Color c = ToSdl(color);
    auto& vertices = cache_.vertices_;
    vertices.clear();
    for (int i = 0; i < segments; ++i) {
      for (const SDL_FPoint& p : {centre, at(i), at(i + 1)}) vertices.push_back({p, c, {0.0f, 0.0f}});
    }
    Geometry(vertices);
  }

  bool TextReady() {
    const std::string& problem = cache_.text_.problem();
    if (problem.empty()) return true;
    // The flag lives in the cache, so the warning is not repeated for each label and frame.
    if (!cache_.warnedAboutFont_) engine_.log().Warning("interface text is not drawn: " + problem);
    cache_.warnedAboutFont_ = true;
    return false;
  }

  const TextTexture* RunTexture(const TextRun& run) {
    // The size is rounded to whole output pixels: 36 at scale 1.5 gives 54. The label's own scale
    // is not part of it; DrawLabel stretches the copy by that instead.
    const int pixelSize = static_cast<int>(std::lround(run.style.size * mapping_.scale()));
    return cache_.text_.Get(renderer_, run.text, pixelSize, run.style.bold, run.style.italic);
  }

  // One line centred in the label's box; runs of different sizes share a baseline.
  void DrawLabel(const TextLabel& label) {
    if (label.text.empty() || !TextReady()) return;
    const TextStyle base{false, false, label.color, static_cast<float>(label.fontSize)};
    auto& runs = cache_.runs_;
    if (label.richText) {
      ParseRichText(label.text, base, runs);
    } else if (IsCount(label.text)) {
      OneRunPerCharacter(label.text, base, runs);
    } else {
      runs.assign(1, TextRun{label.text, base});
    }
    const glm::vec3 scale = glm::abs(label.transform().lossyScale());
    // The first pass only measures. Runs with ascents 30 and 50 and heights 40 and 60 give ascent
    // 50 and descent 10, so the line is 60 high and the smaller run sits 20 lower.
    int width = 0, ascent = 0, descent = 0;
    for (const TextRun& run : runs) {
      if (const TextTexture* t = RunTexture(run)) {
        width += t->width;
        ascent = std::max(ascent, t->ascent);
        descent = std::max(descent, t->height - t->ascent);
      }
    }
    const SDL_FRect box = mapping_.Rect(label);
    // For text wider than the box the difference is negative, so the line spills over both sides
    // equally.
    float x = box.x + 0.5f * (box.w - static_cast<float>(width) * scale.x);
    const float top = box.y + 0.5f * (box.h - static_cast<float>(ascent + descent) * scale.y);
    for (const TextRun& run : runs) {
      // Fetched again and not kept from the first pass, because a later Get may evict the entry
      // that a held pointer refers to.
      const TextTexture* t = RunTexture(run);
      if (!t) continue;
      const SDL_FRect target{x, top + static_cast<float>(ascent - t->ascent) * scale.y,
                             static_cast<float>(t->width) * scale.x, static_cast<float>(t->height) * scale.y};
      CopyText(*t, target, ToSdl(run.style.color));
      x += target.w;
    }
  }

  void CopyText(const TextTexture& t, const SDL_FRect& target, SDL_Color c) {
    if (pixels_) {
      const int left = static_cast<int>(target.x), top = static_cast<int>(target.y);
      // The eviction count goes along with the surface because a freed surface's address can come
      // back holding other text.
      cache_.sprites_.Copy(t.surface, cache_.text_.evictions(), left, top, static_cast<int>(target.w),
                           static_cast<int>(target.h), ToRgba(c));
      return;
    }
    // Labels of different colours can share this texture and SDL keeps the tint on it, so colour
    // and alpha are set before each copy.
    SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    SDL_RenderCopyF(renderer_, t.texture, nullptr, &target);
  }

  Engine& engine_;
  SDL_Renderer* renderer_;
  UiDrawCache& cache_;
  const PixelTarget* pixels_;  // the picture in memory drawn into; null for SDL's drawing
  Mapping mapping_;
};

UiDrawCache::UiDrawCache(const std::filesystem::path& font, const std::filesystem::path& boldFont, size_t textCapacity)
    : text_(font, boldFont, textCapacity) {}

void DrawUi(Engine& engine, SDL_Renderer* renderer, UiDrawCache& cache, SDL_Surface* pixels) {
  if (!renderer) return;
  if (!pixels) return UiPainter(engine, renderer, cache, nullptr).DrawAll();
  // What SDL has queued for the picture goes in first, so ours lands on top of it.
  SDL_RenderFlush(renderer);
  // A failed lock skips the interface for this frame, and there is then nothing to unlock.
  if (SDL_MUSTLOCK(pixels) && SDL_LockSurface(pixels) != 0) return;
  // Taken after locking, since a surface that needs the lock has usable pixels only while it is
  // held.
  const PixelTarget target = TargetOf(*pixels);
  UiPainter(engine, renderer, cache, &target).DrawAll();
  if (SDL_MUSTLOCK(pixels)) SDL_UnlockSurface(pixels);
}

}  // namespace rp
