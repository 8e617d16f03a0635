#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace rp {

// A 32-bit picture in memory: `pitch` pixels from the start of one row to the next, each pixel
// holding 8-bit channels at the given shifts.
struct PixelTarget {
  uint32_t* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  int redShift = 16, greenShift = 8, blueShift = 0, alphaShift = 24;
};

struct Rgba8 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Where a row of a premultiplied picture holds anything: its pixels outside [first, last) are
// clear, and with `opaque` every one inside is opaque.
struct RowExtent {
  int first = 0, last = 0;
  bool opaque = false;
};

// Each row's extent in a premultiplied picture, into `rows` (its buffer kept when large enough).
void MeasureRows(const PixelTarget& picture, std::vector<RowExtent>& rows);

// Fills triangles and rectangles straight into a picture's pixels, a row span at a time. Corners
// are snapped to 1/256 of a pixel and a pixel is filled when its centre lies inside; a centre on
// an edge belongs to the triangle the edge bounds on its left or top side, so triangles that share
// an edge leave no gap and fill no pixel twice. Colours with alpha below 255 are blended over what
// is there (the picture's alpha becomes a + alpha * (1 - a)). Nothing is allocated.
class SpanRasteriser {
 public:
  explicit SpanRasteriser(const PixelTarget& target);

  // Only pixels in [left, right) x [top, bottom) are written; kept inside the picture.
  void SetClip(int left, int top, int right, int bottom);
  void FillRect(int left, int top, int right, int bottom, Rgba8 color);
  // Corners in pixels (0,0 the top-left corner of the top-left pixel), either winding.
  void FillTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Rgba8 color);
  // The same pixels, each coloured by blending the corners' colours by where its centre lies.
  void FillShadedTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, Rgba8 ca, Rgba8 cb, Rgba8 cc);
  // A picture's alpha, tinted with `tint`, blended over [left, left + width) x [top, top + height);
  // the picture is stretched to that size by taking the nearest pixel.
  void CopyTinted(const PixelTarget& source, int left, int top, int width, int height, Rgba8 tint);
  // A picture whose colours are already multiplied by its alpha, in this picture's channel order,
  // laid over it with its top-left pixel at (left, top): see-through pixels blend, opaque ones are
  // copied and clear ones left out.
  // With `rows` (from MeasureRows) only each row's extent is looked at and opaque rows are copied
  // whole: the same pixels, for less work.
  void DrawPremultiplied(const PixelTarget& source, int left, int top, const RowExtent* rows = nullptr);

 private:
  void FillSpan(int row, int from, int to, Rgba8 color, uint32_t packed);
  // Calls span(row pixels, y, x0, x1) for each row stretch of the triangle inside the clip.
  template <class Span>
  void Walk(glm::vec2 a, glm::vec2 b, glm::vec2 c, Span&& span);

  PixelTarget target_;
  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

}  // namespace rp
