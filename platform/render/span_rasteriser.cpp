#include "platform/render/span_rasteriser.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rp {
namespace {

constexpr int64_t kSub = 256;        // sub-pixel steps per pixel
constexpr int64_t kHalf = kSub / 2;  // a pixel's centre
// Corners further out than this many pixels are refused: well beyond any guard band, and small
// enough that the edge sums below stay far inside 64 bits.
constexpr float kMaxCoordinate = 1 << 20;

struct Point {
  int64_t x, y;
};

int64_t FloorDiv(int64_t n, int64_t d) {
  const int64_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

int64_t CeilDiv(int64_t n, int64_t d) { return -FloorDiv(-n, d); }

// The same as CeilDiv for d > 0, by way of a floating-point guess (several times quicker than a
// 64-bit integer division) that is then set right exactly.
int64_t QuickCeilDiv(int64_t n, int64_t d) {
  auto q = static_cast<int64_t>(std::ceil(static_cast<double>(n) / static_cast<double>(d)));
  while (q * d < n) ++q;
  while ((q - 1) * d >= n) --q;
  return q;
}

int32_t FloorDiv32(int32_t n, int32_t d) {
  const int32_t q = n / d;
  return (n % d != 0 && n < 0) ? q - 1 : q;
}

// The first row whose centre is at or below `y`.
int64_t FirstRowAtOrBelow(int64_t y) { return CeilDiv(y - kHalf, kSub); }

// Walks an edge from top to bottom one row at a time. At each row `column` is the first pixel
// whose centre lies at or right of the edge, kept exactly as a quotient and remainder, so an edge
// gives the same columns in each triangle that uses it, whichever side it bounds there.
class EdgeWalk {
 public:
  EdgeWalk(Point top, Point bottom, int64_t row) {
    const int64_t dx = bottom.x - top.x, dy = bottom.y - top.y;
    denominator_ = kSub * dy;
    // A pixel's centre xc lies at or right of the edge when (xc - x(yc)) * dy >= 0.
    const int64_t numerator = (row * kSub + kHalf - top.y) * dx + (top.x - kHalf) * dy;
    column_ = QuickCeilDiv(numerator, denominator_);
    remainder_ = column_ * denominator_ - numerator;
    // kSub cancels out of the step, and corners are bounded well inside 32 bits, where division is
    // cheaper.
    stepColumns_ = FloorDiv32(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    stepRemainder_ = kSub * (dx - stepColumns_ * dy);
  }
  int64_t column() const { return column_; }
  void NextRow() {
    column_ += stepColumns_;
    remainder_ -= stepRemainder_;
    if (remainder_ < 0) {
      remainder_ += denominator_;
      ++column_;
    }
  }

 private:
  int64_t denominator_ = 1, column_ = 0, remainder_ = 0, stepColumns_ = 0, stepRemainder_ = 0;
};

bool Snap(glm::vec2 p, Point& out) {
  if (!(std::abs(p.x) < kMaxCoordinate && std::abs(p.y) < kMaxCoordinate)) return false;
  out = {std::llround(p.x * kSub), std::llround(p.y * kSub)};
  return true;
}

// Inlined: it runs once per see-through pixel, and a call costs as much as the sums.
[[gnu::always_inline]] inline uint32_t Blend(uint32_t dst, Rgba8 c, const PixelTarget& t) {
  const uint32_t a = c.a, keep = 255 - a;
  const auto mix = [&](uint32_t src, int shift) {
    const uint32_t v = src * a + ((dst >> shift) & 0xffu) * keep + 128;
    return ((v + (v >> 8)) >> 8) << shift;
  };
  const uint32_t da = (dst >> t.alphaShift) & 0xffu;
  const uint32_t alpha = a + ((da * keep + 128 + ((da * keep + 128) >> 8)) >> 8);
  return mix(c.r, t.redShift) | mix(c.g, t.greenShift) | mix(c.b, t.blueShift) | (alpha << t.alphaShift);
}

// Blend for one colour over many pixels: what depends on the colour alone is worked out once and
// held in locals, so the loop over a span reads nothing but the pixels. The sums are Blend's.
class SpanBlend {
 public:
  SpanBlend(Rgba8 c, const PixelTarget& t)
      : keep_(255u - c.a), alpha_(c.a), red_(c.r * alpha_ + 128u), green_(c.g * alpha_ + 128u),
        blue_(c.b * alpha_ + 128u), redShift_(static_cast<uint32_t>(t.redShift)),
        greenShift_(static_cast<uint32_t>(t.greenShift)), blueShift_(static_cast<uint32_t>(t.blueShift)),
        alphaShift_(static_cast<uint32_t>(t.alphaShift)) {}

  [[gnu::always_inline]] uint32_t operator()(uint32_t dst) const {
    const auto mix = [&](uint32_t src, uint32_t shift) {
      const uint32_t v = src + ((dst >> shift) & 0xffu) * keep_;
      return ((v + (v >> 8)) >> 8) << shift;
    };
    const uint32_t t = ((dst >> alphaShift_) & 0xffu) * keep_ + 128u;
    const uint32_t alpha = alpha_ + ((t + (t >> 8)) >> 8);
    return mix(red_, redShift_) | mix(green_, greenShift_) | mix(blue_, blueShift_) | (alpha << alphaShift_);
  }

 private:
  uint32_t keep_, alpha_, red_, green_, blue_;
  uint32_t redShift_, greenShift_, blueShift_, alphaShift_;
};

// One pixel over another whose colour is multiplied by its alpha: each 8-bit channel, alpha
// included, becomes src + dst * (1 - src alpha), whatever the channel order; two channels at a
// time, in the upper and lower half of a word. A premultiplied colour is never above its alpha,
// so no channel overflows; under a clear pixel (all zero) the result is dst exactly.
[[gnu::always_inline]] inline uint32_t Over(uint32_t dst, uint32_t src, uint32_t keep) {
  constexpr uint32_t kLow = 0x00ff00ffu, kRound = 0x00800080u;
  uint32_t even = (dst & kLow) * keep + kRound;
  even = ((even + ((even >> 8) & kLow)) >> 8) & kLow;
  uint32_t odd = ((dst >> 8) & kLow) * keep + kRound;
  odd = (odd + ((odd >> 8) & kLow)) & ~kLow;
  return src + even + odd;
}

}  // namespace

SpanRasteriser::SpanRasteriser(const PixelTarget& target) : target_(target) {
  SetClip(0, 0, target.width, target.height);
}

void SpanRasteriser::SetClip(int left, int top, int right, int bottom) {
  left_ = std::clamp(left, 0, target_.width);
  right_ = std::clamp(right, left_, target_.width);
  top_ = std::clamp(top, 0, target_.height);
  bottom_ = std::clamp(bottom, top_, target_.height);
}

void SpanRasteriser::FillSpan(int row, int from, int to, Rgba8 color, uint32_t packed) {
  uint32_t* pixel = target_.pixels + static_cast<ptrdiff_t>(row) * target_.pitch;
  if (color.a == 255) {
    std::fill(pixel + from, pixel + to, packed);
    return;
  }
  const SpanBlend blend(color, target_);
  for (int x = from; x < to; ++x) pixel[x] = blend(pixel[x]);
}

void SpanRasteriser::FillRect(int left, int top, int right, int bottom, Rgba8 color) {
  if (color.a == 0) return;
  const uint32_t packed = Blend(0, color, target_);
  const int x0 = std::max(left, left_), x1 = std::min(right, right_);
  for (int y = std::max(top, top_); y < std::min(bottom, bottom_) && x0 < x1; ++y) FillSpan(y, x0, x1, color, packed);
}

template <class Span>
void SpanRasteriser::Walk(glm::vec2 a, glm::vec2 b, glm::vec2 c, Span&& span) {
  Point v[3];
  if (!Snap(a, v[0]) || !Snap(b, v[1]) || !Snap(c, v[2])) return;
  std::sort(v, v + 3, [](Point p, Point q) { return p.y != q.y ? p.y < q.y : p.x < q.x; });
  const int64_t lowX = std::min({v[0].x, v[1].x, v[2].x}), highX = std::max({v[0].x, v[1].x, v[2].x});
  if (highX < left_ * kSub || lowX >= right_ * kSub) return;  // wholly beside the clip
  const int64_t cross = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
  if (cross == 0) return;
  const int64_t firstRow = std::max<int64_t>(FirstRowAtOrBelow(v[0].y), top_);
  const int64_t lastRow = std::min<int64_t>(FirstRowAtOrBelow(v[2].y), bottom_);
  if (firstRow >= lastRow) return;
  EdgeWalk longEdge(v[0], v[2], firstRow);
  // The short side: the upper edge down to the middle corner's row, then the lower one.
  const int64_t middleRow = FirstRowAtOrBelow(v[1].y);
  const bool upper = firstRow < middleRow;
  EdgeWalk shortEdge = upper ? EdgeWalk(v[0], v[1], firstRow) : EdgeWalk(v[1], v[2], firstRow);
  const bool middleOnRight = cross > 0;
  const EdgeWalk& leftEdge = middleOnRight ? longEdge : shortEdge;
  const EdgeWalk& rightEdge = middleOnRight ? shortEdge : longEdge;
  // In locals: the pixels written may alias any int member, which would be read again each row.
  const int64_t pitch = target_.pitch, clipLeft = left_, clipRight = right_;
  uint32_t* row = target_.pixels + firstRow * pitch;
  for (int64_t y = firstRow; y < lastRow; ++y, row += pitch) {
    if (upper && y == middleRow) shortEdge = EdgeWalk(v[1], v[2], y);
    const int64_t x0 = std::max<int64_t>(leftEdge.column(), clipLeft);
    const int64_t x1 = std::min<int64_t>(rightEdge.column(), clipRight);
    if (x0 < x1) span(row, static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
    longEdge.NextRow();
    shortEdge.NextRow();
  }
}

void SpanRasteriser::FillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Rgba8 color) {
  if (color.a == 0) return;
  const uint32_t packed = Blend(0, color, target_);
  const bool opaque = color.a == 255;
  const SpanBlend blend(color, target_);
  Walk(a, b, c, [packed, opaque, blend](uint32_t* row, int, int x0, int x1) {
    if (opaque) {
      std::fill(row + x0, row + x1, packed);
    } else {
      for (int x = x0; x < x1; ++x) row[x] = blend(row[x]);
    }
  });
}

void SpanRasteriser::FillShadedTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Rgba8 ca, Rgba8 cb, Rgba8 cc) {
  const auto same = [](Rgba8 p, Rgba8 q) { return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a; };
  if (same(ca, cb) && same(ca, cc)) return FillTriangle(a, b, c, ca);
  const glm::vec2 d1 = b - a, d2 = c - a;
  const float det = d1.x * d2.y - d1.y * d2.x;
  if (det == 0.0f) return;
  const auto channels = [](Rgba8 p) { return glm::vec4(p.r, p.g, p.b, p.a); };
  const glm::vec4 fa = channels(ca), db = channels(cb) - fa, dc = channels(cc) - fa;
  // The colour changes by these for one pixel right and one pixel down.
  const glm::vec4 perX = (db * d2.y - dc * d1.y) / det, perY = (dc * d1.x - db * d2.x) / det;
  const auto channel = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
  Walk(a, b, c, [&](uint32_t* row, int y, int x0, int x1) {
    glm::vec4 at = fa + perX * (static_cast<float>(x0) + 0.5f - a.x) + perY * (static_cast<float>(y) + 0.5f - a.y);
    for (int x = x0; x < x1; ++x, at += perX) {
      const Rgba8 color{channel(at.x), channel(at.y), channel(at.z), channel(at.w)};
      if (color.a != 0) row[x] = Blend(row[x], color, target_);
    }
  });
}

void SpanRasteriser::CopyTinted(const PixelTarget& source, int left, int top, int width, int height, Rgba8 tint) {
  if (tint.a == 0 || width <= 0 || height <= 0 || source.width <= 0 || source.height <= 0) return;
  const int x0 = std::max(left, left_), x1 = std::min(left + width, right_);
  const int y0 = std::max(top, top_), y1 = std::min(top + height, bottom_);
  for (int y = y0; y < y1; ++y) {
    const int64_t sourceRow = static_cast<int64_t>(y - top) * source.height / height;
    const uint32_t* from = source.pixels + sourceRow * source.pitch;
    uint32_t* to = target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch;
    for (int x = x0; x < x1; ++x) {
      const uint32_t alpha = (from[static_cast<int64_t>(x - left) * source.width / width] >> source.alphaShift) & 0xffu;
      if (alpha == 0) continue;
      const uint32_t a = alpha * tint.a + 127;
      to[x] = Blend(to[x], {tint.r, tint.g, tint.b, static_cast<uint8_t>((a + (a >> 8)) >> 8)}, target_);
    }
  }
}

void MeasureRows(const PixelTarget& picture, std::vector<RowExtent>& rows) {
  rows.resize(static_cast<size_t>(std::max(picture.height, 0)));
  const uint32_t alphaMask = 0xffu << picture.alphaShift;
  for (int y = 0; y < picture.height; ++y) {
    const uint32_t* row = picture.pixels + static_cast<ptrdiff_t>(y) * picture.pitch;
    RowExtent& extent = rows[static_cast<size_t>(y)];
    extent.first = 0;
    while (extent.first < picture.width && row[extent.first] == 0) ++extent.first;
    extent.last = picture.width;
    while (extent.last > extent.first && row[extent.last - 1] == 0) --extent.last;
    extent.opaque = std::all_of(row + extent.first, row + extent.last,
                                [alphaMask](uint32_t p) { return (p & alphaMask) == alphaMask; });
  }
}

void SpanRasteriser::DrawPremultiplied(const PixelTarget& source, int left, int top, const RowExtent* rows) {
  const int x0 = std::max(left, left_), x1 = std::min(left + source.width, right_);
  const int y0 = std::max(top, top_), y1 = std::min(top + source.height, bottom_);
  const uint32_t alphaShift = static_cast<uint32_t>(source.alphaShift);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* from = source.pixels + static_cast<ptrdiff_t>(y - top) * source.pitch - left;
    uint32_t* to = target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch;
    int begin = x0, end = x1;
    if (rows) {
      const RowExtent& extent = rows[y - top];
      begin = std::max(begin, left + extent.first);
      end = std::min(end, left + extent.last);
      if (extent.opaque && begin < end) {
        std::copy(from + begin, from + end, to + begin);
        continue;
      }
    }
    // Without a branch the loop runs several pixels at a time; Over leaves a pixel under a clear
    // one as it is and puts an opaque one in place exactly.
    for (int x = begin; x < end; ++x) to[x] = Over(to[x], from[x], 255 - ((from[x] >> alphaShift) & 0xffu));
  }
}

}  // namespace rp
