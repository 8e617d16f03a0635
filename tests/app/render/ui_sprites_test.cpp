#include "app/render/ui_sprites.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/widgets.h"

namespace rp {
namespace {

constexpr int kSide = 64;
constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 200};

// A small picture in memory, with elements that each draw one square.
class KeptSprites : public ::testing::Test {
 protected:
  struct Screen {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kSide * kSide, 0xff000000u);
    PixelTarget target() { return {pixels.data(), kSide, kSide, kSide}; }
  };

  Image& Element(const char* name) { return engine.CreateObject(name).AddComponent<Image>(); }
  static void Draw(UiSprites& sprites, Screen& screen, const void* element, Handle owner, int side, Rgba8 color) {
    sprites.Begin();
    sprites.Rect(4, 4, 4 + side, 4 + side, color);
    sprites.End(element, screen.target(), owner);
  }
  // One frame with nothing drawn.
  void Idle(UiSprites& sprites) {
    sprites.BeginFrame(engine.world());
    sprites.EndFrame();
  }
  // What the square looks like drawn by sprites that kept nothing.
  static std::vector<uint32_t> Fresh(int side, Rgba8 color) {
    UiSprites sprites;
    Screen screen;
    Draw(sprites, screen, &screen, {}, side, color);
    return screen.pixels;
  }

  Engine engine;
};

// A scene loaded again makes new elements: they take the removed ones' entries and buffers.
TEST_F(KeptSprites, ARemovedElementsEntryAndPixelsGoToTheNextNewElement) {
  UiSprites sprites;
  Screen screen;
  Image& gone = Element("Gone");
  sprites.BeginFrame(engine.world());
  Draw(sprites, screen, &gone, gone.handle(), 40, kRed);
  sprites.EndFrame();
  const uint32_t* buffer = sprites.pixels(&gone);
  ASSERT_NE(buffer, nullptr);
  engine.Remove(gone.object());
  engine.RunFrame(1.0f / 60.0f);
  sprites.BeginFrame(engine.world());
  EXPECT_EQ(sprites.size(), 0u);
  EXPECT_EQ(sprites.spares(), 1u);
  Image& next = Element("Next");
  Screen again;
  Draw(sprites, again, &next, next.handle(), 20, kGreen);
  sprites.EndFrame();
  EXPECT_EQ(sprites.pixels(&next), buffer) << "the spare's pixels are reused";
  EXPECT_EQ(sprites.spares(), 0u);
  EXPECT_EQ(sprites.redraws(), 2u);
  EXPECT_TRUE(again.pixels == Fresh(20, kGreen)) << "drawn afresh, nothing of the last element left";
}

// An element of a live component keeps its pixels however long it is hidden; others are let go.
TEST_F(KeptSprites, OnlyEntriesOfLiveComponentsOutlastALongAbsence) {
  Engine other;
  Image& foreign = other.CreateObject("Elsewhere").AddComponent<Image>();
  Image& live = Element("Live");
  struct Case {
    const char* owner;
    Handle handle;
    bool kept;
  };
  const Case cases[] = {
      {"a live component", live.handle(), true},
      {"none", {}, false},
      {"a component of another world", foreign.handle(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    UiSprites sprites;
    Screen screen;
    sprites.BeginFrame(engine.world());
    Draw(sprites, screen, &live, c.handle, 30, kRed);
    sprites.EndFrame();
    for (uint64_t i = 0; i <= UiSprites::kKeptFrames; ++i) Idle(sprites);
    EXPECT_EQ(sprites.size(), c.kept ? 1u : 0u);
    EXPECT_EQ(sprites.spares(), c.kept ? 0u : 1u);
    sprites.BeginFrame(engine.world());
    Draw(sprites, screen, &live, c.handle, 30, kRed);
    EXPECT_EQ(sprites.redraws(), c.kept ? 1u : 2u);
    EXPECT_TRUE(screen.pixels == Fresh(30, kRed));
  }
}

// An element that shrinks and grows back keeps one buffer, and each drawing is as a first one.
TEST_F(KeptSprites, AnElementsPixelsOnlyGrow) {
  UiSprites sprites;
  Image& element = Element("Bar");
  const uint32_t* buffer = nullptr;
  for (int side : {50, 10, 30, 50}) {
    SCOPED_TRACE(side);
    Screen screen;
    sprites.BeginFrame(engine.world());
    Draw(sprites, screen, &element, element.handle(), side, kGreen);
    sprites.EndFrame();
    if (!buffer) buffer = sprites.pixels(&element);
    EXPECT_EQ(sprites.pixels(&element), buffer);
    EXPECT_TRUE(screen.pixels == Fresh(side, kGreen));
  }
  EXPECT_EQ(sprites.redraws(), 4u);
}

}  // namespace
}  // namespace rp
