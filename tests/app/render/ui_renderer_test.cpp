/*
 * Draws interface elements made in code with DrawUi into software pictures and checks the pixels,
 * then tests the rich text parser by itself. The drawing fixture joins an engine, a log capture, a
 * half-size target and a draw cache; a test adds elements in reference coordinates, draws, and
 * looks at single points or at the bounds of matching pixels. Pixels are read straight from
 * surface memory, so SDL's queued commands must be flushed first. A separate target gets its own
 * cache, because SDL textures belong to the renderer that made them and must not outlive it.
 * Counters in the cache show what was drawn afresh and what was reused.
 */
#include "app/render/ui_renderer.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/input/scripted_touch_source.h"
#include "platform/ui/button.h"
#include "platform/ui/icon.h"
#include "platform/ui/widgets.h"
#include "tests/support/code_scenes.h"
#include "tests/support/ui_elements.h"

namespace rp {
namespace {

using testing::LogCapture;

constexpr SDL_Color kBackground{0, 0, 0, 255};

// An offscreen picture with a software renderer drawing into it.
class SoftwareTarget {
 public:
  // The surface is declared first and so made first, since the renderer draws into it. If it
  // cannot be made, the renderer stays null.
  SoftwareTarget(int width, int height)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
  // The renderer goes before the surface it draws into.
  ~SoftwareTarget() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  // Both pointers are owned, so a copy would free them a second time.
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  SDL_Surface* surface() const { return surface_; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }

  void Clear() {
    SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
    SDL_RenderClear(renderer_);
  }
  // The pitch is in bytes and may exceed width * 4, so the row is found by byte offset before its
  // pixels are read as 32-bit values. There is no range check, and drawing still queued in SDL is
  // not seen.
  SDL_Color At(int x, int y) const {
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    SDL_Color c;
    SDL_GetRGBA(pixel, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

// Alpha is left out of the comparison. The tolerance of 2 takes up rounding in colour conversion
// and blending.
bool Near(SDL_Color a, SDL_Color b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string Show(SDL_Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Pixels of the picture that satisfy `keep`, with their bounds.
struct Ink {
  int count = 0;
  // These starting values lie outside any picture, so the first matching pixel sets all four
  // bounds. With a count of 0 they and the centres mean nothing, so check the count first.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  // The + 1 takes in the full width of the last pixel: columns 10 to 19 cover 10 to 20, with their
  // centre at 15.
  float centreX() const { return 0.5f * static_cast<float>(left + right + 1); }
  float centreY() const { return 0.5f * static_cast<float>(top + bottom + 1); }
};

template <class Keep>
Ink FindInk(const SoftwareTarget& target, Keep keep) {
  Ink ink;
  for (int y = 0; y < target.height(); ++y) {
    for (int x = 0; x < target.width(); ++x) {
      if (!keep(target.At(x, y))) continue;
      ++ink.count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

// An engine with interface elements made in code, drawn into a software target that is half the
// reference size, so reference pixel (x, y) lands on output pixel (x / 2, y / 2).
class UiDrawing : public ::testing::Test {
 protected:
  explicit UiDrawing(std::filesystem::path font = kUiFont) : cache(font) { ui = &engine.CreateObject("UI"); }

  // The centre is a place on the whole reference screen even when the parent is not the root: the
  // badge on the button at (360, 1000) is given (500, 1000).
  template <class T>
  T& Element(const char* name, SceneObject& parent, glm::vec2 centre, glm::vec2 size) {
    return testing::AddElement<T>(engine, name, parent, centre, size);
  }
  Image& Picture(const char* name, glm::vec2 centre, glm::vec2 size, Color color) {
    Image& image = Element<Image>(name, *ui, centre, size);
    image.color = color;
    return image;
  }
  // A see-through card with round corners and a soft blue shadow.
  Image& ShadowedCard() {
    Image& card = Picture("Card", {360, 400}, {400, 200}, {1, 1, 1, 0.8f});
    card.cornerRadius = 40;
    card.shadowColor = {0, 0, 1, 0.6f};
    card.shadowOffset = {0, 30};
    card.shadowSoftness = 20;
    return card;
  }
  // The flush makes SDL carry out what it has queued; without it the surface could still hold the
  // picture from before.
  void Draw(SoftwareTarget& into) {
    into.Clear();
    DrawUi(engine, into.renderer(), cache);
    SDL_RenderFlush(into.renderer());
  }
  void Draw() { Draw(target); }
  // Halving fits only the fixture's own target of 360 x 640. Other sizes need their own mapping.
  SDL_Color AtReference(glm::vec2 p) const {
    return target.At(static_cast<int>(p.x / 2.0f), static_cast<int>(p.y / 2.0f));
  }

  Engine engine;
  // Listens from before the first element is made, so warnings given while a test sets up are
  // caught too.
  LogCapture log{engine.log()};
  SoftwareTarget target{360, 640};
  UiDrawCache cache;  // after the target: a cache goes before its renderer
  SceneObject* ui = nullptr;
};

TEST_F(UiDrawing, ImageFillsItsRectangleScaledAndLetterboxedToTheOutput) {
  Picture("Box", {200, 300}, {100, 60}, {1, 0, 0, 1});
  struct Case {
    int width, height;
    float scale;
    glm::vec2 offset;  // where the reference screen's top-left corner lands
  };
  // The scale is the smaller of width / 720 and height / 1280, and what is left over is shared by
  // both sides. For 500 x 640 that is 0.5, a picture 360 wide and (500 - 360) / 2 = 70 on the
  // left.
  const Case cases[] = {
      {720, 1280, 1.0f, {0, 0}},
      {360, 640, 0.5f, {0, 0}},
      {500, 640, 0.5f, {70, 0}},  // wider than portrait: bars left and right
      {360, 800, 0.5f, {0, 80}},  // taller: bars above and below
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    SoftwareTarget output(c.width, c.height);
    // Declared after the output, so its textures are gone before the renderer they belong to.
    UiDrawCache own;
    output.Clear();
    DrawUi(engine, output.renderer(), own);
    SDL_RenderFlush(output.renderer());
    const auto at = [&](float x, float y) {
      return output.At(static_cast<int>(c.offset.x + x * c.scale), static_cast<int>(c.offset.y + y * c.scale));
    };
    EXPECT_TRUE(Near(at(200, 300), {255, 0, 0, 255})) << Show(at(200, 300));
    EXPECT_TRUE(Near(at(152, 272), {255, 0, 0, 255})) << "inside the top-left corner";
    EXPECT_TRUE(Near(at(248, 328), {255, 0, 0, 255})) << "inside the bottom-right corner";
    // The box spans 150 to 250 by 270 to 330. These points lie 4 reference pixels beyond each
    // edge, two output pixels at half scale, which shows that the box is not too large.
    for (glm::vec2 outside : {glm::vec2{146, 300}, {254, 300}, {200, 266}, {200, 334}}) {
      EXPECT_TRUE(Near(at(outside.x, outside.y), kBackground)) << outside.x << ", " << outside.y;
    }
  }
}

TEST_F(UiDrawing, LaterElementsLieOnTopAndTranslucentOnesBlend) {
  // The two squares span x 210 to 510 and 310 to 610, so x = 250 sees only the first, 400 both and
  // 580 only the second. Half-strength red gives 128 red over either, and over blue it leaves 127
  // blue.
  Picture("Under", {360, 640}, {300, 300}, {0, 0, 1, 1});
  Picture("Over", {460, 640}, {300, 300}, {1, 0, 0, 0.5f});
  Draw();
  EXPECT_TRUE(Near(AtReference({250, 640}), {0, 0, 255, 255})) << "only the first";
  EXPECT_TRUE(Near(AtReference({400, 640}), {128, 0, 127, 255}, 3)) << Show(AtReference({400, 640}));
  EXPECT_TRUE(Near(AtReference({580, 640}), {128, 0, 0, 255}, 3)) << Show(AtReference({580, 640}));
}

TEST_F(UiDrawing, HiddenPanelsAndDisabledPicturesDrawNothing) {
  SceneObject& panel = engine.CreateObject("PauseUI", ui);
  Image& backdrop = Element<Image>("Backdrop", panel, {360, 640}, {720, 1280});
  Element<TextLabel>("Title", panel, {360, 400}, {600, 120}).text = "PAUSED";
  Image& badge = Picture("Badge", {100, 100}, {80, 80}, {1, 1, 0, 1});
  panel.SetActive(false);
  badge.SetEnabled(false);
  Draw();
  // With tolerance 0 even a faint trace of a hidden element would be counted.
  EXPECT_EQ(FindInk(target, [](SDL_Color c) { return !Near(c, kBackground, 0); }).count, 0);

  panel.SetActive(true);
  Draw();
  EXPECT_TRUE(Near(AtReference({360, 900}), {255, 255, 255, 255})) << "the same panel shown";
  // Only the backdrop goes, while the title in the same panel stays on, so the check looks at one
  // point well below the title.
  backdrop.SetEnabled(false);
  Draw();
  EXPECT_TRUE(Near(AtReference({360, 900}), kBackground));
}

// A bar 400 x 20 reference pixels whose left edge is at x = 160.
class SliderDrawing : public UiDrawing {
 protected:
  SliderDrawing() {
    // The slider sits on the bar's own object, so the picture has to exist first. Its grey of 0.2
    // comes out as 51 in the pixels.
    track = &Picture("Bar", {360, 640}, {400, 20}, {0.2f, 0.2f, 0.2f, 1});
    slider = &track->object().AddComponent<Slider>();
  }
  // The slider draws its filled part in the colour of this child, which covers the same rectangle
  // as the bar.
  Image& AddFill() {
    Image& fill = Element<Image>("Fill", track->object(), {360, 640}, {400, 20});
    fill.color = {0, 1, 0, 1};
    return fill;
  }
  // Output pixels along the bar's middle row that have `color`.
  int CountInRow(SDL_Color color) const {
    int count = 0;
    for (int x = 0; x < target.width(); ++x) count += Near(target.At(x, 320), color) ? 1 : 0;
    return count;
  }

  Image* track = nullptr;
  Slider* slider = nullptr;
};

TEST_F(SliderDrawing, FillCoversTheValueShareInTheFillPicturesColour) {
  AddFill();
  struct Case {
    float min, max, value;
    int filled;  // output pixels of the 200 the bar spans
  };
  // The filled part is 200 * (value - min) / (max - min). For 2 to 10 at 4 that is 200 * 2 / 8 =
  // 50, so a slider that ignored its minimum would give 80.
  const Case cases[] = {{0, 1, 0.25f, 50}, {2, 10, 4, 50}, {0, 8, 8, 200}, {0, 5, 0, 0}, {0, 1, 0.5f, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " at " + std::to_string(c.value));
    // The slider keeps its range from the case before. Going from 0..1 to 2..10, a minimum set
    // first would stand at 2 above a maximum of 1.
    slider->SetMaxValue(c.max);
    slider->SetMinValue(c.min);
    slider->SetValue(c.value);
    Draw();
    EXPECT_NEAR(CountInRow({0, 255, 0, 255}), c.filled, 1);
    // The rest of the bar must keep its own grey, so the two counts together account for its full
    // length.
    EXPECT_NEAR(CountInRow({51, 51, 51, 255}), 200 - c.filled, 1);
    if (c.filled > 0) {
      // Column 80 is the first of the bar. With nothing filled it is grey, hence the condition.
      EXPECT_TRUE(Near(target.At(80, 320), {0, 255, 0, 255})) << "grows from the left edge";
    }
  }
}

TEST_F(SliderDrawing, GradientColourOnTheFillIsWhatShows) {
  Image& fill = AddFill();
  slider->SetValue(0.25f);
  fill.color = {1, 0.5f, 0, 1};  // the game recolours the fill as the bar changes
  Draw();
  EXPECT_NEAR(CountInRow({255, 128, 0, 255}), 50, 1);
}

TEST_F(SliderDrawing, WithoutAFillChildTheFillIsWhiteAndAHiddenFillShowsNone) {
  slider->SetValue(0.25f);
  Draw();
  EXPECT_NEAR(CountInRow({255, 255, 255, 255}), 50, 1);

  // A hidden fill is not the same as a missing one: the slider must not fall back to white but
  // show the bare bar.
  AddFill().object().SetActive(false);
  Draw();
  EXPECT_EQ(CountInRow({255, 255, 255, 255}), 0);
  EXPECT_EQ(CountInRow({0, 255, 0, 255}), 0);
  EXPECT_NEAR(CountInRow({51, 51, 51, 255}), 200, 1);
}

TEST_F(UiDrawing, RadialFillColoursTheShareClockwiseFromTheTop) {
  Image& dial = Picture("Dial", {360, 640}, {200, 200}, {0, 0, 1, 1});
  dial.radialFill = true;
  const SDL_Color blue{0, 0, 255, 255};
  struct Case {
    float amount;
    // y grows downwards, so {50, -50} lies up and to the right of the centre.
    std::vector<glm::vec2> coloured, clear;  // offsets from the centre, reference pixels
  };
  // Each quarter adds a quadrant clockwise: top right, bottom right, bottom left, top left. The
  // point {95, 95} is about 134 from the centre, outside the radius of 100 though inside the
  // square.
  const std::vector<Case> cases = {
      {0.5f, {{50, -50}, {50, 50}, {50, 0}}, {{-50, -50}, {-50, 50}, {-50, 0}}},
      {0.25f, {{40, -40}}, {{40, 40}, {-40, 40}, {-40, -40}}},
      {0.75f, {{40, -40}, {40, 40}, {-40, 40}}, {{-40, -40}}},
      {0.0f, {}, {{40, -40}, {40, 40}, {-40, 40}, {-40, -40}}},
      {1.0f, {{40, -40}, {40, 40}, {-40, 40}, {-40, -40}}, {{95, 95}}},  // the corners stay outside the circle
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("fill " + std::to_string(c.amount));
    dial.fillAmount = c.amount;
    Draw();
    for (glm::vec2 p : c.coloured) EXPECT_TRUE(Near(AtReference(glm::vec2{360, 640} + p), blue)) << p.x << ", " << p.y;
    for (glm::vec2 p : c.clear)
      EXPECT_TRUE(Near(AtReference(glm::vec2{360, 640} + p), kBackground)) << p.x << ", " << p.y;
  }
  // The sample points cannot show a wedge that is slightly off, so half a disc is also measured by
  // area: about 3927 pixels, give or take 157.
  dial.fillAmount = 0.5f;
  Draw();
  const int half = FindInk(target, [&](SDL_Color px) { return Near(px, blue); }).count;
  const float disc = 3.14159265f * 50.0f * 50.0f;  // output pixels: the disc's radius is 50
  EXPECT_NEAR(half, disc / 2.0f, disc * 0.02f);
}

TEST_F(UiDrawing, PressedButtonIsDarkerUntilReleased) {
  Image& image = Picture("PlayButton", {360, 1000}, {300, 120}, {0.2f, 0.8f, 0.4f, 1});
  Button& button = image.object().AddComponent<Button>();
  button.size = image.size;
  // The finger goes down in the first frame and up in the second, so each RunFrame below takes one
  // step of the script.
  engine.SetInputSource(std::make_unique<ScriptedTouchSource>(
      std::vector<ScriptedTouch>{{0, ScriptedTouch::Action::Down, 0, glm::vec2{360, 1000}},
                                 {1, ScriptedTouch::Action::Up, 0, std::nullopt}},
      glm::vec2{720, 1280}));
  // Drawn before any frame has run, this is the look of the button at rest that the others are
  // compared with.
  Draw();
  const SDL_Color up = AtReference({360, 1000});
  engine.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(button.pressed());
  Draw();
  const SDL_Color down = AtReference({360, 1000});
  // At rest the channels add up to about 51 + 204 + 102 = 357, so pressed they must come to less
  // than about 297.
  EXPECT_LT(down.r + down.g + down.b, up.r + up.g + up.b - 60) << Show(up) << " then " << Show(down);
  EXPECT_GT(down.g, down.r) << "same hue, only darker";
  engine.RunFrame(1.0f / 60.0f);
  ASSERT_FALSE(button.pressed());
  Draw();
  EXPECT_TRUE(Near(AtReference({360, 1000}), up));
}

TEST_F(UiDrawing, PressedButtonShrinksTowardsItsCentreCaptionAndAll) {
  Image& image = Picture("PlayButton", {360, 1000}, {300, 120}, {0.2f, 0.8f, 0.4f, 1});
  Button& button = image.object().AddComponent<Button>();
  button.size = image.size;
  // The badge sits 140 to the right of the button's centre. Shrinking towards that centre must
  // pull it left; a badge in the middle would not move at all.
  Image& badge = Element<Image>("Badge", image.object(), {500, 1000}, {20, 20});
  badge.color = {1, 0, 0, 1};
  engine.SetInputSource(std::make_unique<ScriptedTouchSource>(
      std::vector<ScriptedTouch>{{0, ScriptedTouch::Action::Down, 0, glm::vec2{360, 1000}}}, glm::vec2{720, 1280}));
  // A tolerance of 30 still finds the badge if its red is not quite pure, which matters because
  // the pressed button looks darker.
  const auto inkOf = [&](SDL_Color color) {
    return FindInk(target, [&](SDL_Color px) { return Near(px, color, 30); });
  };
  Draw();
  const Ink upBadge = inkOf({255, 0, 0, 255});
  // Holds the column of the button's right edge, not a width. The red badge has no green, so it
  // does not count.
  const int upWidth = FindInk(target, [](SDL_Color px) { return px.g > 100; }).right;
  engine.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(button.pressed());
  Draw();
  const Ink downBadge = inkOf({255, 0, 0, 255});
  // The limit drops from 100 to 80 because the pressed green is darker; otherwise the darkening
  // alone could pass for shrinking.
  EXPECT_LT(FindInk(target, [](SDL_Color px) { return px.g > 80; }).right, upWidth - 3) << "the button shrinks";
  EXPECT_LT(downBadge.centreX(), upBadge.centreX() - 2) << "a child moves in with it";
  EXPECT_LT(downBadge.count, upBadge.count);
}

TEST_F(UiDrawing, RoundedCornersLeaveTheCornersOutAndAShadowLiesBelowOffset) {
  Image& card = Picture("Card", {360, 640}, {400, 200}, {1, 1, 1, 1});
  card.cornerRadius = 40;
  Draw();
  // The card spans 160 to 560 by 540 to 740. This point is 38 from the corner circle's centre
  // (200, 580) both ways, about 54 in all, which is beyond the radius of 40.
  EXPECT_TRUE(Near(AtReference({162, 542}), kBackground)) << "the corner is cut";
  EXPECT_TRUE(Near(AtReference({200, 640}), {255, 255, 255, 255})) << "the side is not";
  EXPECT_TRUE(Near(AtReference({360, 542}), {255, 255, 255, 255})) << "nor the top edge";
  EXPECT_TRUE(Near(AtReference({360, 760}), kBackground)) << "no shadow until one is asked for";

  card.shadowColor = {0, 0, 1, 1};
  card.shadowOffset = {0, 40};
  card.shadowSoftness = 20;
  Draw();
  EXPECT_TRUE(Near(AtReference({360, 640}), {255, 255, 255, 255})) << "the card lies over its shadow";
  // Moved down by 40, the shadow ends at y = 780, while the card ends at 740. The three points are
  // 16 inside that edge, right on it, and 20 beyond it, where a softness of 20 has faded to
  // nothing.
  const SDL_Color inside = AtReference({360, 764}), edge = AtReference({360, 780}), outside = AtReference({360, 800});
  EXPECT_GT(inside.b, 200) << Show(inside);
  EXPECT_GT(edge.b, 40) << Show(edge);
  EXPECT_LT(edge.b, inside.b - 40) << "the edge fades: " << Show(edge);
  EXPECT_TRUE(Near(outside, kBackground)) << Show(outside);
}

TEST_F(UiDrawing, IconsDrawTheirShapeInsideTheirBoxAndAnUnknownShapeIsReported) {
  struct Case {
    const char* shape;
    float least, most;  // share of the box's pixels the shape covers
  };
  // The bounds leave room for the details of a shape. A full disc covers pi / 4, about 0.785 of
  // its box, which fits the coin's 0.7 to 0.8.
  const Case cases[] = {{"coin", 0.7f, 0.8f}, {"key", 0.2f, 0.5f},   {"shield", 0.5f, 0.75f}, {"bolt", 0.1f, 0.4f},
                        {"tick", 0.1f, 0.4f}, {"lock", 0.3f, 0.65f}, {"pause", 0.2f, 0.45f}};
  for (const Case& c : cases) {
    Engine fresh;
    SceneObject& root = fresh.CreateObject("UI");
    Icon& icon = testing::AddElement<Icon>(fresh, "Icon", root, {360, 640}, {200, 200});
    icon.shape = c.shape;
    // Writing the shape's name does not by itself choose what is drawn; this call has to follow
    // it.
    icon.OnFieldsChanged();
    icon.color = {1, 1, 1, 1};
    // Details get the same white as the shape, so they count as covered and do not leave holes in
    // the share.
    icon.detailColor = {1, 1, 1, 1};
    target.Clear();
    DrawUi(fresh, target.renderer(), cache);
    SDL_RenderFlush(target.renderer());
    const Ink ink = FindInk(target, [](SDL_Color px) { return px.r > 128; });
    // The box of 200 x 200 reference pixels is 100 x 100 in the output, and its columns start at
    // 130, which the bounds below rely on.
    const float share = static_cast<float>(ink.count) / (100.0f * 100.0f);
    EXPECT_GE(share, c.least) << c.shape;
    EXPECT_LE(share, c.most) << c.shape;
    EXPECT_GE(ink.left, 130) << c.shape;
    EXPECT_LE(ink.right, 230) << c.shape;
  }
  // Made in the fixture's engine rather than a new one, because that is the engine whose log is
  // captured.
  Icon& odd = testing::AddElement<Icon>(engine, "Odd", *ui, {360, 640}, {100, 100});
  odd.shape = "star";
  odd.OnFieldsChanged();
  EXPECT_EQ(odd.shapeKind(), IconShape::None);
  ASSERT_FALSE(log.lines.empty());
  // The report comes when the fields change, before anything is drawn, and names the element by
  // its path.
  EXPECT_NE(log.lines.back().second.find("UI/Odd: Icon.shape \"star\" is not a shape"), std::string::npos)
      << log.lines.back().second;
  Draw();
  EXPECT_EQ(FindInk(target, [](SDL_Color px) { return !Near(px, kBackground, 0); }).count, 0);
}

// Text needs the shipped font; these checks look at where the ink lands.
class TextDrawing : public UiDrawing {
 protected:
  // Without a colour the label takes the default one, which the tests below recognise as white.
  TextLabel& Label(const std::string& text, glm::vec2 centre, glm::vec2 box, int fontSize, Color color = {}) {
    TextLabel& label = Element<TextLabel>("Label", *ui, centre, box);
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    return label;
  }
  // Skipping here keeps the test body from running, so a machine without the font reports a skip
  // and not a failure.
  void SetUp() override {
    if (!std::filesystem::exists(kUiFont)) GTEST_SKIP() << "no font at " << kUiFont;
  }
};

// The limits are wide enough for solid strokes but drop the faint pixels along the edges of
// letters, so bounds found with them can be a little tight.
bool Yellow(SDL_Color c) { return c.r > 150 && c.g > 150 && c.b < 60; }
bool Reddish(SDL_Color c) { return c.r > 150 && c.g < 60 && c.b < 60; }
bool Bluish(SDL_Color c) { return c.b > 150 && c.r < 60 && c.g < 60; }

TEST_F(TextDrawing, LabelIsCentredInItsBoxInItsColour) {
  Label("HELLO", {300, 500}, {400, 100}, 48, {1, 1, 0, 1});
  Draw();
  const Ink ink = FindInk(target, Yellow);
  ASSERT_GT(ink.count, 100);
  // The centre (300, 500) becomes (150, 250) at half scale, and the box of 400 x 100 covers
  // columns 50 to 250.
  EXPECT_NEAR(ink.centreX(), 150.0f, 3.0f);
  EXPECT_NEAR(ink.centreY(), 250.0f, 4.0f);
  EXPECT_GE(ink.left, 50);
  EXPECT_LE(ink.right, 250);
  EXPECT_NEAR(ink.bottom - ink.top, 48 * 0.5 * 0.73, 3.0) << "capitals stand about 0.73 of the font size";
}

// Drawn into the picture's pixels by our own rasteriser, the interface looks as SDL draws it:
// pictures with corners and a soft shadow, a pie, an icon, a slider and text.
TEST_F(TextDrawing, DrawingIntoThePixelsLooksAsSdlDrawsIt) {
  ShadowedCard();
  Picture("Dial", {200, 800}, {160, 160}, {0, 1, 0, 1}).radialFill = true;
  Icon& shield = Element<Icon>("Shield", *ui, {500, 800}, {120, 120});
  shield.shape = "shield";
  shield.OnFieldsChanged();
  Label("Rolling 42", {360, 1000}, {600, 120}, 64, {1, 1, 0, 0.9f});
  SoftwareTarget ours(360, 640);
  UiDrawCache own;
  for (int frame = 0; frame < 2; ++frame) {  // the second time from textures already cached
    Draw();
    ours.Clear();
    // The clear must be carried out before DrawUi writes to the surface directly; still queued, it
    // could wipe the drawing afterwards.
    SDL_RenderFlush(ours.renderer());
    DrawUi(engine, ours.renderer(), own, ours.surface());
    int inked = 0, differing = 0;
    for (int y = 0; y < ours.height(); ++y) {
      for (int x = 0; x < ours.width(); ++x) {
        inked += !Near(target.At(x, y), kBackground);
        differing += !Near(target.At(x, y), ours.At(x, y), 24);
      }
    }
    // Makes sure there is something to compare: two empty pictures would agree perfectly.
    EXPECT_GT(inked, 20000) << "every element is drawn";
    EXPECT_LT(differing, inked / 100) << "pixels far from SDL's drawing of the same interface";
  }
}

// Copies whole rows including any padding, as the pitch is in bytes and is divided by 4 to count
// pixels. Like At, it sees only what has been flushed.
std::vector<uint32_t> PixelsOf(const SoftwareTarget& target) {
  const auto* first = static_cast<const uint32_t*>(target.surface()->pixels);
  return {first, first + static_cast<size_t>(target.surface()->pitch / 4) * static_cast<size_t>(target.height())};
}

// Into the picture's pixels, an element that draws what it drew last frame is put back from the
// pixels kept for it (also when it moved by whole pixels), and one that changed looks exactly as a
// first drawing of it does.
TEST_F(TextDrawing, AnUnchangedElementIsPutBackFromItsKeptPixelsAndAChangedOneLooksAsNew) {
  Image& card = ShadowedCard();
  TextLabel& label = Label("Rolling 42", {360, 1000}, {600, 120}, 64, {1, 1, 0, 0.9f});
  // One target goes on with the same cache through all the cases, the other is drawn each time
  // with a new one.
  SoftwareTarget warm(360, 640), fresh(360, 640);
  UiDrawCache kept;
  const auto draw = [&](SoftwareTarget& into, UiDrawCache& with) {
    into.Clear();
    SDL_RenderFlush(into.renderer());
    DrawUi(engine, into.renderer(), with, into.surface());
  };
  draw(warm, kept);
  const uint64_t first = kept.sprites().redraws();
  // One drawing for the card and one for the label.
  EXPECT_EQ(first, 2u);
  std::vector<uint32_t> before = PixelsOf(warm);
  draw(warm, kept);
  EXPECT_EQ(kept.sprites().redraws(), first) << "nothing changed";
  EXPECT_TRUE(PixelsOf(warm) == before);
  struct Case {
    const char* change;
    std::function<void()> apply;
    uint64_t redraws;
  };
  // The changes add up from case to case, and each touches a single element, so at most one is
  // redrawn. At half scale a move of (4, -2) is 2 pixels across and 1 up or down, while 0.5 is a
  // quarter of a pixel and needs new edges.
  const Case cases[] = {
      {"moved by whole pixels",
       [&] { card.transform().SetLocalPosition(card.transform().localPosition() + glm::vec3(4, -2, 0)); }, 0},
      {"moved by part of a pixel",
       [&] { card.transform().SetLocalPosition(card.transform().localPosition() + glm::vec3(0.5f, 0, 0)); }, 1},
      {"recoloured",
       [&] {
         card.color = {1, 0, 0, 0.8f};
       },
       1},
      {"resized", [&] { card.size.x += 10; }, 1},
      {"new text", [&] { label.text = "Rolling 43"; }, 1},
      {"new text colour",
       [&] {
         label.color = {0, 1, 1, 1};
       },
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    const uint64_t redraws = kept.sprites().redraws();
    c.apply();
    draw(warm, kept);
    // An empty cache has nothing to put back, so this is what a first drawing of the present state
    // looks like.
    UiDrawCache own;
    draw(fresh, own);
    EXPECT_EQ(kept.sprites().redraws() - redraws, c.redraws);
    // Equality is exact here, with no tolerance: the kept pixels must blend to the very same
    // result.
    EXPECT_TRUE(PixelsOf(warm) == PixelsOf(fresh)) << "differs from a first drawing";
    EXPECT_FALSE(PixelsOf(warm) == before) << "the change shows";
    // The next case is compared with this picture, since its change comes on top of this one.
    before = PixelsOf(warm);
  }
}

TEST_F(TextDrawing, FontSizeFollowsTheOutputScale) {
  Label("HELLO", {360, 640}, {600, 200}, 80, {1, 1, 0, 1});
  SoftwareTarget full(720, 1280);
  // The text textures made at one scale belong to that renderer, so the full-size target has a
  // cache of its own.
  UiDrawCache own;
  full.Clear();
  DrawUi(engine, full.renderer(), own);
  SDL_RenderFlush(full.renderer());
  Draw();
  const Ink big = FindInk(full, Yellow), small = FindInk(target, Yellow);
  ASSERT_GT(small.count, 0);
  // Capitals at size 80 stand about 58 pixels high at full size and 29 at half. One pixel of
  // rounding weighs more on height than on the wider line, hence the looser limit.
  EXPECT_NEAR(static_cast<float>(big.bottom - big.top) / static_cast<float>(small.bottom - small.top), 2.0f, 0.15f);
  EXPECT_NEAR(static_cast<float>(big.right - big.left) / static_cast<float>(small.right - small.left), 2.0f, 0.1f);
}

TEST_F(TextDrawing, RichTextColoursEachRunInPlace) {
  // The two colours are written in upper and lower case hex digits to show that both are read.
  TextLabel& label = Label("<color=#FF0000>RED</color> <color=#0000ff>BLUE</color>", {360, 640}, {600, 100}, 48);
  label.richText = true;
  Draw();
  const Ink red = FindInk(target, Reddish), blue = FindInk(target, Bluish);
  ASSERT_GT(red.count, 50);
  ASSERT_GT(blue.count, 50);
  EXPECT_LT(red.right, blue.left);
  // From the left of the first word to the right of the last, the line must lie about the middle
  // of the box, 360 / 2 = 180. Centring each run by itself would lay them over each other.
  EXPECT_NEAR(0.5f * (red.left + blue.right + 1), 180.0f, 3.0f) << "the whole line is centred";
  EXPECT_NEAR(red.bottom, blue.bottom, 1) << "one baseline";
  EXPECT_EQ(FindInk(target, [](SDL_Color c) { return c.r > 150 && c.g > 150; }).count, 0) << "no tag shown as text";

  // The counterpart to the check above: the same string without rich text does show white letters,
  // so finding none before meant something.
  label.richText = false;
  Draw();
  EXPECT_GT(FindInk(target, [](SDL_Color c) { return c.r > 150 && c.g > 150 && c.b > 150; }).count, 0)
      << "a plain label shows its tags";
}

TEST_F(TextDrawing, TextIsRenderedOnceAndReusedUntilItChanges) {
  TextLabel& counter = Label("0", {600, 60}, {160, 60}, 40);
  Label("LEVEL 3", {360, 110}, {400, 70}, 48);
  Draw();
  const uint64_t warm = cache.text().renders();
  EXPECT_EQ(warm, 2u);
  Draw();
  // A colour is applied when the texture is drawn, so changing it must not render the text again.
  counter.color = {1, 0.85f, 0.2f, 1};
  Draw();
  EXPECT_EQ(cache.text().renders(), warm) << "same texts, only a new tint";
  // The digit 5 has not been drawn yet and costs exactly one more texture.
  counter.ShowNumber(5);
  Draw();
  EXPECT_EQ(cache.text().renders(), warm + 1);
}

TEST_F(TextDrawing, ANumberIsDrawnFromItsDigitsSoACountingLabelRendersNothingNew) {
  // This text counts as a number's characters and is drawn one by one, which fills the cache with
  // the minus sign and all ten digits.
  TextLabel& counter = Label("-0123456789", {300, 500}, {400, 100}, 48, {1, 1, 0, 1});
  Draw();
  const uint64_t warm = cache.text().renders();
  EXPECT_EQ(warm, 11u) << "one texture a character";
  // The numbers include the largest int32_t, ten digits long, and a negative one. None needs a
  // character that is not already there.
  for (const int32_t n : {7, 42, 2147483647, -650}) {
    counter.ShowNumber(n);
    Draw();
    EXPECT_EQ(cache.text().renders(), warm) << n;
  }
  counter.ShowNumber(42);
  Draw();
  const Ink ink = FindInk(target, Yellow);
  ASSERT_GT(ink.count, 50);
  EXPECT_NEAR(ink.centreX(), 150.0f, 3.0f) << "the digits together are centred";
  // The space takes this out of the digit path, so the whole text becomes one new texture.
  counter.text = "4 2";
  Draw();
  EXPECT_EQ(cache.text().renders(), warm + 1) << "other text is drawn whole";
}

TEST_F(TextDrawing, CacheStaysWithinItsCapacity) {
  // Room for 8 textures is less than the ten digits the count to 39 goes through, so older ones
  // have to make way.
  UiDrawCache small(kUiFont, kUiBoldFont, 8);
  TextLabel& counter = Label("", {360, 640}, {300, 80}, 40, {1, 1, 0, 1});
  for (int i = 0; i < 40; ++i) {
    counter.ShowNumber(i);
    target.Clear();
    DrawUi(engine, target.renderer(), small);
    // Checked after each draw, because a cache that grew too large and shrank later would pass a
    // single check at the end.
    EXPECT_LE(small.text().size(), 8u);
  }
  SDL_RenderFlush(target.renderer());
  EXPECT_GT(FindInk(target, Yellow).count, 0) << "the latest number still shows";
}

class MissingFont : public UiDrawing {
 protected:
  // Built on the plain drawing fixture and not on the text one, so it also runs where the shipped
  // font is absent.
  MissingFont() : UiDrawing("/no/such/folder/NoFont.ttf") {}
};

TEST_F(MissingFont, TextIsLeftOutWithOneWarningAndPicturesStillDraw) {
  Element<TextLabel>("Title", *ui, {360, 300}, {600, 120}).text = "ROLLPATH";
  Picture("Play", {360, 1000}, {300, 120}, {0, 1, 0, 1});
  Draw();
  // The second draw would repeat the warning if the failed font were tried and reported again.
  Draw();
  int warnings = 0;
  for (const auto& [level, text] : log.lines) {
    if (level != LogLevel::Warning) continue;
    ++warnings;
    EXPECT_NE(text.find("/no/such/folder/NoFont.ttf"), std::string::npos) << text;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(Near(AtReference({360, 1000}), {0, 255, 0, 255}));
}

// Expected run: text and the style fields that differ from the base.
struct ExpectedRun {
  std::string text;
  bool bold = false;
  bool italic = false;
  Color color{};
  // Has to match the size in the test's base style, since runs without a size tag are compared
  // with this value.
  float size = 30.0f;
};

TEST(RichText, TagsBecomeRunsWithTheirStyles) {
  const Color white;
  const Color red{1, 0, 0, 1};
  struct Case {
    const char* text;
    std::vector<ExpectedRun> runs;
  };
  // Only complete tags that are understood vanish from the text; an unknown name, a colour in
  // words or a size of 0 stays as written. Closing a tag ends just that style, so in
  // "<b><i>x</b>y</i>z" the y is still italic. In #00ff0080 the last pair is alpha: 128 / 255.
  const std::vector<Case> cases = {
      {"plain words", {{"plain words"}}},
      {"", {}},
      {"a<b>bold</b>c", {{"a"}, {"bold", true}, {"c"}}},
      {"<i>lean</i>", {{"lean", false, true}}},
      {"<color=#FF0000>red</color>!", {{"red", false, false, red}, {"!"}}},
      {"<color=#00ff0080>half</color>", {{"half", false, false, {0, 1, 0, 128.0f / 255.0f}}}},
      {"<color=\"#ff0000\">q</color>", {{"q", false, false, red}}},
      {"<size=60>big</size> small", {{"big", false, false, white, 60}, {" small"}}},
      {"<b><i>both</i>bold</b>", {{"both", true, true}, {"bold", true}}},
      {"<b><i>x</b>y</i>z", {{"x", true, true}, {"y", false, true}, {"z"}}},  // closed out of order
      {"<b>open to the end", {{"open to the end", true}}},
      {"<u>under</u>", {{"<u>under</u>"}}},
      {"<color=red>x</color>", {{"<color=red>x</color>"}}},
      {"<size=0>x</size> <size=big>", {{"<size=0>x</size> <size=big>"}}},
      {"</b>stray", {{"</b>stray"}}},
      {"1 < 2 <b>3</b>", {{"1 < 2 "}, {"3", true}}},
      {"a <b", {{"a <b"}}},
      {"<b><unknown></b>", {{"<unknown>", true}}},
  };
  const TextStyle base{false, false, white, 30.0f};
  // The same vector serves each case, so the parser has to replace what it held; runs left from
  // before would break the size check.
  std::vector<TextRun> runs;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParseRichText(c.text, base, runs);
    // Must stop the test on a mismatch, because the loop below uses the same index in both lists.
    ASSERT_EQ(runs.size(), c.runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
      const ExpectedRun& e = c.runs[i];
      EXPECT_EQ(runs[i].text, e.text);
      EXPECT_EQ(runs[i].style, (TextStyle{e.bold, e.italic, e.color, e.size})) << "run " << i;
    }
  }
}

TEST(RichText, RunsPointIntoTheParsedText) {
  const std::string text = "<b>LEVEL</b> 4";
  std::vector<TextRun> runs;
  ParseRichText(text, {}, runs);
  ASSERT_EQ(runs.size(), 2u);
  // Runs refer to the source string instead of copying it, so that string has to outlive them.
  // "<b>" takes 3 characters, "LEVEL" ends at 8, and "</b>" brings the second run to 12.
  EXPECT_EQ(runs[0].text.data(), text.data() + 3);
  EXPECT_EQ(runs[1].text.data(), text.data() + 12);
}

}  // namespace
}  // namespace rp
