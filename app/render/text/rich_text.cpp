#include "app/render/text/rich_text.h"

#include <array>
#include <charconv>

namespace rp {
namespace {

constexpr size_t kMaxOpenTags = 16;
constexpr float kLargestSize = 512.0f;  // keeps a stray <size=99999> from asking for a huge texture

// One open tag: which kind and the value it sets.
struct OpenTag {
  char kind = 0;  // 'b', 'i', 'c' (colour) or 's' (size)
  Color color;
  float size = 0.0f;
};

// The tags open at the current point of the text. Closing a tag removes the innermost open tag of
// its kind even when tags were closed out of order; the style is replayed from the base so the
// tags left open still count.
class TagStack {
 public:
  explicit TagStack(const TextStyle& base) : base_(base), style_(base) {}
  const TextStyle& style() const { return style_; }

  bool Open(const OpenTag& tag) {
    if (count_ == tags_.size()) return false;
    tags_[count_++] = tag;
    Apply(tag, style_);
    return true;
  }
  bool Close(char kind) {
    for (size_t i = count_; i-- > 0;) {
      if (tags_[i].kind != kind) continue;
      for (size_t j = i + 1; j < count_; ++j) tags_[j - 1] = tags_[j];
      --count_;
      Replay();
      return true;
    }
    return false;
  }

 private:
  static void Apply(const OpenTag& tag, TextStyle& style) {
    if (tag.kind == 'b') style.bold = true;
    if (tag.kind == 'i') style.italic = true;
    if (tag.kind == 'c') style.color = tag.color;
    if (tag.kind == 's') style.size = tag.size;
  }
  void Replay() {
    style_ = base_;
    for (size_t i = 0; i < count_; ++i) Apply(tags_[i], style_);
  }

  TextStyle base_;
  TextStyle style_;
  std::array<OpenTag, kMaxOpenTags> tags_{};
  size_t count_ = 0;
};

std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') return value.substr(1, value.size() - 2);
  return value;
}

bool ParseHexColor(std::string_view value, Color& out) {
  if (value.empty() || value.front() != '#') return false;
  value.remove_prefix(1);
  if (value.size() != 6 && value.size() != 8) return false;
  std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
  for (size_t i = 0; i < value.size() / 2; ++i) {
    unsigned byte = 0;
    const char* first = value.data() + 2 * i;
    const auto [end, error] = std::from_chars(first, first + 2, byte, 16);
    if (error != std::errc() || end != first + 2) return false;
    channels[i] = static_cast<float>(byte) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

bool ParseSize(std::string_view value, float& out) {
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
  return error == std::errc() && end == value.data() + value.size() && out > 0.0f && out <= kLargestSize;
}

// Reads the inside of an opening tag such as `b` or `color=#ff0000`.
bool ParseOpening(std::string_view body, OpenTag& tag) {
  if (body == "b" || body == "i") {
    tag.kind = body.front();
    return true;
  }
  const size_t equals = body.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view name = body.substr(0, equals);
  const std::string_view value = Unquoted(body.substr(equals + 1));
  if (name == "color") {
    tag.kind = 'c';
    return ParseHexColor(value, tag.color);
  }
  if (name == "size") {
    tag.kind = 's';
    return ParseSize(value, tag.size);
  }
  return false;
}

char ClosingKind(std::string_view name) {
  if (name == "b" || name == "i") return name.front();
  if (name == "color") return 'c';
  if (name == "size") return 's';
  return 0;
}

// Applies the tag `body` (the text between < and >); false when it is not one we honour.
bool TakeTag(std::string_view body, TagStack& stack) {
  if (!body.empty() && body.front() == '/') {
    const char kind = ClosingKind(body.substr(1));
    return kind != 0 && stack.Close(kind);
  }
  OpenTag tag;
  return ParseOpening(body, tag) && stack.Open(tag);
}

void AddText(std::string_view piece, const TextStyle& style, std::vector<TextRun>& runs) {
  if (piece.empty()) return;
  if (!runs.empty()) {
    TextRun& last = runs.back();
    if (last.style == style && last.text.data() + last.text.size() == piece.data()) {
      last.text = std::string_view(last.text.data(), last.text.size() + piece.size());
      return;
    }
  }
  runs.push_back({piece, style});
}

}  // namespace

void ParseRichText(std::string_view text, const TextStyle& base, std::vector<TextRun>& runs) {
  runs.clear();
  TagStack stack(base);
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('<', at);
    AddText(text.substr(at, open - at), stack.style(), runs);
    if (open == std::string_view::npos) return;
    const size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) {
      AddText(text.substr(open), stack.style(), runs);
      return;
    }
    // In "a < b <i>c</i>" the first '<' is plain text and the tag starts at the second.
    if (const size_t next = text.find('<', open + 1); next < close) {
      AddText(text.substr(open, next - open), stack.style(), runs);
      at = next;
      continue;
    }
    const std::string_view tag = text.substr(open, close - open + 1);
    const TextStyle before = stack.style();
    if (!TakeTag(tag.substr(1, tag.size() - 2), stack)) AddText(tag, before, runs);
    at = close + 1;
  }
}

}  // namespace rp
