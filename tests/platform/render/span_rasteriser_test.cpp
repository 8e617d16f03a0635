#include "platform/render/span_rasteriser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

namespace rp {
namespace {

// A small picture whose pixels start at `fill`.
struct Picture {
  int width, height;
  std::vector<uint32_t> pixels;
  Picture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w * h), fill) {}
  PixelTarget Target() { return {pixels.data(), width, height, width}; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

constexpr Rgba8 kWhite{255, 255, 255, 255};

// How often each pixel is filled when every triangle is drawn into a picture of its own.
std::vector<int> Coverage(int w, int h, const std::vector<std::array<glm::vec2, 3>>& triangles) {
  std::vector<int> count(static_cast<size_t>(w * h), 0);
  for (const auto& t : triangles) {
    Picture picture(w, h);
    SpanRasteriser(picture.Target()).FillTriangle(t[0], t[1], t[2], kWhite);
    for (size_t i = 0; i < count.size(); ++i) count[i] += picture.pixels[i] != 0;
  }
  return count;
}

// A pixel is filled when its centre is inside; a centre on the left or top edge counts as inside,
// one on the right or bottom edge does not.
TEST(SpanRasteriser, FillsThePixelsWhoseCentresLieInsideByTheTopLeftRule) {
  struct Case {
    glm::vec2 min, max;
  };
  const Case cases[] = {
      {{0.5f, 0.5f}, {3.5f, 2.5f}},    // every edge through pixel centres
      {{0.0f, 0.0f}, {4.0f, 4.0f}},    // edges between pixels
      {{1.2f, 0.7f}, {5.9f, 3.3f}},    // nowhere near a centre
      {{2.25f, 1.5f}, {2.75f, 6.5f}},  // one column wide, centre strictly inside
      {{2.5f, 1.0f}, {3.5f, 2.0f}},    // a single centre on the left edge
  };
  for (const Case& c : cases) {
    const glm::vec2 a = c.min, b{c.max.x, c.min.y}, d = c.max, e{c.min.x, c.max.y};
    const std::vector<int> count = Coverage(8, 8, {{a, b, d}, {a, d, e}});
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const float cx = x + 0.5f, cy = y + 0.5f;
        const int inside = cx >= c.min.x && cx < c.max.x && cy >= c.min.y && cy < c.max.y;
        EXPECT_EQ(count[static_cast<size_t>(y * 8 + x)], inside)
            << "pixel " << x << "," << y << " of the box from " << c.min.x << "," << c.min.y;
      }
    }
  }
}

TEST(SpanRasteriser, EitherWindingFillsTheSamePixels) {
  const glm::vec2 a{1.3f, 0.2f}, b{9.7f, 4.1f}, c{3.1f, 8.8f};
  EXPECT_EQ(Coverage(12, 12, {{a, b, c}}), Coverage(12, 12, {{a, c, b}}));
  const std::vector<int> count = Coverage(12, 12, {{a, b, c}});
  EXPECT_GT(std::count(count.begin(), count.end(), 1), 20);
}

// A fan round an off-centre point and a grid of jittered quads split along their diagonals: every
// pixel whose centre is inside the shape is filled exactly once, none outside.
TEST(SpanRasteriser, NeighboursShareEdgesWithoutGapsOrOverlaps) {
  std::vector<std::array<glm::vec2, 3>> fan;
  const glm::vec2 hub{20.37f, 17.71f};
  constexpr int kSides = 11;
  std::vector<glm::vec2> rim;
  for (int i = 0; i < kSides; ++i) {
    const float angle = glm::two_pi<float>() * (static_cast<float>(i) + 0.13f) / kSides;
    rim.push_back(hub + 15.3f * glm::vec2(std::cos(angle), std::sin(angle)));
  }
  for (int i = 0; i < kSides; ++i)
    fan.push_back({hub, rim[static_cast<size_t>(i)], rim[static_cast<size_t>((i + 1) % kSides)]});
  const std::vector<int> fanCount = Coverage(40, 36, fan);
  for (int y = 0; y < 36; ++y) {
    for (int x = 0; x < 40; ++x) {
      const glm::vec2 p{x + 0.5f, y + 0.5f};
      bool inside = true;  // the rim is convex and runs one way round
      for (int i = 0; i < kSides; ++i) {
        const glm::vec2 e = rim[static_cast<size_t>((i + 1) % kSides)] - rim[static_cast<size_t>(i)];
        const glm::vec2 q = p - rim[static_cast<size_t>(i)];
        inside = inside && e.x * q.y - e.y * q.x > 0.0f;
      }
      EXPECT_EQ(fanCount[static_cast<size_t>(y * 40 + x)], inside ? 1 : 0) << "fan pixel " << x << "," << y;
    }
  }

  std::vector<std::array<glm::vec2, 3>> grid;
  const auto corner = [](int i, int j) {
    const bool edge = i == 0 || j == 0 || i == 4 || j == 4;
    const glm::vec2 jitter = edge ? glm::vec2(0.0f) : glm::vec2(std::sin(i * 7.1f + j), std::cos(j * 3.3f - i)) * 1.7f;
    return glm::vec2(2.0f + 6.0f * i, 2.0f + 6.0f * j) + jitter;
  };
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      grid.push_back({corner(i, j), corner(i + 1, j), corner(i + 1, j + 1)});
      grid.push_back({corner(i, j), corner(i + 1, j + 1), corner(i, j + 1)});
    }
  }
  const std::vector<int> gridCount = Coverage(28, 28, grid);
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < 28; ++x) {
      const bool inside = x >= 2 && x < 26 && y >= 2 && y < 26;  // the outer border lies on pixel edges
      EXPECT_EQ(gridCount[static_cast<size_t>(y * 28 + x)], inside ? 1 : 0) << "grid pixel " << x << "," << y;
    }
  }
}

uint8_t Channel(uint32_t pixel, int shift) { return static_cast<uint8_t>((pixel >> shift) & 0xffu); }

TEST(SpanRasteriser, BlendsSeeThroughColoursOverWhatIsThere) {
  struct Case {
    Rgba8 color;
    uint32_t background;
  };
  const Case cases[] = {
      {{255, 0, 0, 128}, 0xff0000ffu},   // half red over opaque blue
      {{10, 200, 90, 40}, 0xff808080u},  // faint over grey
      {{255, 255, 255, 255}, 0x00123456u},
      {{0, 0, 0, 200}, 0x00ffffffu},  // over a see-through background
  };
  for (const Case& c : cases) {
    Picture picture(4, 4, c.background);
    SpanRasteriser(picture.Target()).FillRect(0, 0, 4, 4, c.color);
    const uint32_t got = picture.At(2, 2);
    const float a = c.color.a / 255.0f;
    const auto mixed = [&](uint8_t src, int shift) {
      return std::lround(src * a + Channel(c.background, shift) * (1.0f - a));
    };
    EXPECT_NEAR(Channel(got, 16), mixed(c.color.r, 16), 1);
    EXPECT_NEAR(Channel(got, 8), mixed(c.color.g, 8), 1);
    EXPECT_NEAR(Channel(got, 0), mixed(c.color.b, 0), 1);
    EXPECT_NEAR(Channel(got, 24), std::lround(c.color.a + Channel(c.background, 24) * (1.0f - a)), 1);
  }
}

TEST(SpanRasteriser, WritesNothingOutsideTheClipOrForInvisibleOrBrokenTriangles) {
  Picture picture(10, 10);
  SpanRasteriser raster(picture.Target());
  raster.SetClip(2, 3, 7, 8);
  raster.FillTriangle({-50, -50}, {60, -50}, {5, 80}, kWhite);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool clipped = x >= 2 && x < 7 && y >= 3 && y < 8;
      EXPECT_EQ(picture.At(x, y) != 0, clipped) << x << "," << y;
    }
  }
  Picture empty(10, 10);
  SpanRasteriser other(empty.Target());
  other.FillTriangle({1, 1}, {8, 1}, {4, 8}, {255, 255, 255, 0});  // fully see-through
  other.FillTriangle({1, 1}, {5, 5}, {9, 9}, kWhite);              // no area
  other.FillTriangle({1, 1}, {std::nanf(""), 1}, {4, 8}, kWhite);
  other.FillTriangle({1, 1}, {1e30f, 1}, {4, 8}, kWhite);
  for (uint32_t p : empty.pixels) EXPECT_EQ(p, 0u);
}

TEST(SpanRasteriser, ShadedTriangleBlendsItsCornersColoursOverTheSamePixels) {
  const glm::vec2 a{0, 0}, b{32, 0}, c{0, 32};
  Picture flat(32, 32), shaded(32, 32);
  SpanRasteriser(flat.Target()).FillTriangle(a, b, c, kWhite);
  SpanRasteriser(shaded.Target()).FillShadedTriangle(a, b, c, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255});
  for (size_t i = 0; i < flat.pixels.size(); ++i) EXPECT_EQ(flat.pixels[i] != 0, shaded.pixels[i] != 0) << i;
  struct Case {
    int x, y;
  };
  for (const Case& at : {Case{0, 0}, {10, 3}, {3, 20}, {15, 15}, {28, 1}}) {
    // The weights of b and c at the pixel's centre; a takes the rest.
    const float wb = (at.x + 0.5f) / 32.0f, wc = (at.y + 0.5f) / 32.0f, wa = 1.0f - wb - wc;
    if (wa < 0.0f) continue;
    const uint32_t got = shaded.At(at.x, at.y);
    EXPECT_NEAR(Channel(got, 16), 255.0f * wa, 1.0f) << at.x << ", " << at.y;
    EXPECT_NEAR(Channel(got, 8), 255.0f * wb, 1.0f) << at.x << ", " << at.y;
    EXPECT_NEAR(Channel(got, 0), 255.0f * wc, 1.0f) << at.x << ", " << at.y;
  }
}

TEST(SpanRasteriser, ShadedTriangleFadesOutWhereItsAlphaFalls) {
  Picture picture(16, 4, 0xff000000u);
  // Opaque white on the left edge, clear on the right, over black.
  const Rgba8 solid = kWhite, clear{255, 255, 255, 0};
  SpanRasteriser raster(picture.Target());
  raster.FillShadedTriangle({0, 0}, {16, 0}, {16, 4}, solid, clear, clear);
  raster.FillShadedTriangle({0, 0}, {16, 4}, {0, 4}, solid, clear, solid);
  for (int x = 0; x < 16; ++x) EXPECT_NEAR(Channel(picture.At(x, 2), 16), 255.0f * (1.0f - (x + 0.5f) / 16.0f), 1.5f);
  EXPECT_EQ(Channel(picture.At(15, 2), 24), 255) << "the picture stays opaque";
}

TEST(SpanRasteriser, CopyTintedStretchesAPicturesAlphaInTheTint) {
  // A 2x2 mask: opaque, clear / half, opaque.
  std::vector<uint32_t> mask{0xff000000u, 0x00000000u, 0x80000000u, 0xff000000u};
  const PixelTarget source{mask.data(), 2, 2, 2};
  Picture picture(8, 8, 0xff000000u);
  SpanRasteriser raster(picture.Target());
  raster.SetClip(0, 0, 7, 8);
  raster.CopyTinted(source, 1, 2, 4, 4, {0, 255, 0, 255});
  struct Case {
    int x, y;
    int green;
  };
  const Case cases[] = {
      {1, 2, 255}, {2, 3, 255}, {3, 2, 0}, {4, 3, 0}, {1, 4, 128}, {2, 5, 128},
      {3, 4, 255}, {4, 5, 255}, {0, 2, 0}, {5, 2, 0}, {1, 1, 0},   {1, 6, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(Channel(picture.At(c.x, c.y), 8), c.green, 1) << c.x << ", " << c.y;
  raster.CopyTinted(source, 5, 0, 4, 2, {255, 0, 0, 128});
  EXPECT_NEAR(Channel(picture.At(5, 0), 16), 128, 1) << "half the tint's alpha";
  EXPECT_NEAR(Channel(picture.At(6, 0), 16), 128, 1);
  EXPECT_EQ(picture.At(7, 0), 0xff000000u) << "beyond the clip";
}

// Shapes drawn over nothing and then laid over a background look as the same shapes drawn over
// it in turn; clear pixels leave it exactly as it was, opaque ones replace it exactly.
TEST(SpanRasteriser, APremultipliedPictureLaidOverLooksAsItsShapesDrawnInTurn) {
  const auto shapes = [](SpanRasteriser& raster, int dx, int dy) {
    raster.FillRect(dx + 0, dy + 0, dx + 4, dy + 3, {255, 0, 0, 255});
    raster.FillRect(dx + 2, dy + 1, dx + 6, dy + 5, {10, 200, 90, 100});
    raster.FillTriangle({dx + 0.0f, dy + 4.0f}, {dx + 3.0f, dy + 4.0f}, {dx + 0.0f, dy + 6.0f}, {0, 0, 255, 170});
  };
  for (const uint32_t background : {0xff808080u, 0x40123456u, 0xffffffffu}) {
    Picture direct(9, 9, background), sprite(6, 6), laid(9, 9, background);
    SpanRasteriser toDirect(direct.Target()), toSprite(sprite.Target());
    toDirect.SetClip(0, 0, 7, 9);
    shapes(toDirect, 2, 3);
    shapes(toSprite, 0, 0);
    SpanRasteriser toLaid(laid.Target());
    toLaid.SetClip(0, 0, 7, 9);
    toLaid.DrawPremultiplied(sprite.Target(), 2, 3);
    for (int y = 0; y < 9; ++y) {
      for (int x = 0; x < 9; ++x) {
        for (int shift = 0; shift < 32; shift += 8) {
          EXPECT_NEAR(Channel(laid.At(x, y), shift), Channel(direct.At(x, y), shift), 1)
              << x << ", " << y << " channel at " << shift;
        }
      }
    }
    EXPECT_EQ(laid.At(2, 3), 0xffff0000u) << "opaque, in place";
    EXPECT_EQ(laid.At(6, 3), background) << "clear";
    EXPECT_EQ(laid.At(7, 4), background) << "beyond the clip";
    EXPECT_NE(laid.At(6, 4), background);
    EXPECT_EQ(laid.At(1, 3), background) << "left of the picture laid over";
  }
}

// Each row's extent says where it holds anything and whether all of that is opaque; laid over
// with the extents, a picture gives the same pixels bit for bit, clipped or not.
TEST(SpanRasteriser, RowExtentsFindTheInkAndLayThePictureOverExactlyAsWithout) {
  constexpr uint32_t kSolid = 0xff204080u, kHalf = 0x80102040u;
  Picture sprite(6, 5);
  const auto put = [&](int y, int from, int to, uint32_t value) {
    for (int x = from; x < to; ++x) sprite.pixels[static_cast<size_t>(y * 6 + x)] = value;
  };
  put(1, 0, 6, kSolid);  // opaque across
  put(2, 2, 4, kSolid);  // opaque in the middle
  put(3, 1, 5, kSolid);
  put(3, 3, 4, kHalf);  // see-through within
  put(4, 5, 6, kHalf);  // at the right edge only
  std::vector<RowExtent> rows(1);
  MeasureRows(sprite.Target(), rows);
  struct Expected {
    int first, last;
    bool opaque;
  };
  const Expected expected[] = {{0, 0, true}, {0, 6, true}, {2, 4, true}, {1, 5, false}, {5, 6, false}};
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0].first, rows[0].last) << "a clear row holds nothing";
  for (size_t y = 1; y < rows.size(); ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(rows[y].first, expected[y].first);
    EXPECT_EQ(rows[y].last, expected[y].last);
    EXPECT_EQ(rows[y].opaque, expected[y].opaque);
  }
  struct Lay {
    int left, top;
    int clipLeft, clipRight;
  };
  for (const Lay lay : {Lay{1, 2, 0, 9}, Lay{-2, 1, 0, 9}, Lay{3, -1, 2, 6}, Lay{5, 4, 0, 7}}) {
    SCOPED_TRACE(lay.left);
    Picture plain(9, 7, 0xff777777u), measured(9, 7, 0xff777777u);
    SpanRasteriser toPlain(plain.Target()), toMeasured(measured.Target());
    toPlain.SetClip(lay.clipLeft, 0, lay.clipRight, 7);
    toMeasured.SetClip(lay.clipLeft, 0, lay.clipRight, 7);
    toPlain.DrawPremultiplied(sprite.Target(), lay.left, lay.top);
    toMeasured.DrawPremultiplied(sprite.Target(), lay.left, lay.top, rows.data());
    EXPECT_TRUE(plain.pixels == measured.pixels);
    EXPECT_FALSE(plain.pixels == Picture(9, 7, 0xff777777u).pixels) << "something was laid over";
  }
}

}  // namespace
}  // namespace rp
