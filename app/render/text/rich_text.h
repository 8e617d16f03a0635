#pragma once

#include <string_view>
#include <vector>

#include "platform/core/color.h"

namespace rp {

// How one stretch of a label's text looks. `size` is in reference pixels, like TextLabel::fontSize.
struct TextStyle {
  bool bold = false;
  bool italic = false;
  Color color{};
  float size = 36.0f;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A stretch of text in one style; `text` points into the string that was parsed.
struct TextRun {
  std::string_view text;
  TextStyle style;
};

// Splits rich text into runs, honouring <b>, <i>, <color=#RRGGBB[AA]> and <size=N> and their closing
// tags, nested. Anything else that looks like a tag (unknown names, bad values, a closing tag with
// nothing open, nesting deeper than the label can hold) is kept as text, so a typo shows on screen
// instead of swallowing words. Neighbouring pieces in the same style are joined into one run.
// `runs` is cleared first and reused, so parsing the same label every frame allocates nothing.
void ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextRun>& runs);

}  // namespace rp
