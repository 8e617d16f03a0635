#include "platform/scene_io/json_quick.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene_io/json_depth.h"

namespace rp {
namespace {

using Json = nlohmann::ordered_json;
using Member = std::pair<std::string, Json>;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Printable ASCII that a string holds as it is.
bool IsPlain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// Eight bytes of the text as a word whose lowest byte comes first.
uint64_t WordAt(const char* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// How many of the eight bytes at `at` a string holds as they are, counted up to the first quote,
// backslash, control byte or byte past ASCII. Each test flags such a byte in its high bit; the
// lowest flag always marks the first one, as a borrow only carries to the bytes after it.
size_t PlainBytes(const char* at) {
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  const uint64_t word = WordAt(at);
  const auto zeroBytes = [](uint64_t v) { return (v - kOnes) & ~v & kHigh; };
  const uint64_t control = (word - kOnes * 0x20) & ~word & kHigh;
  const uint64_t flags = (word & kHigh) | control | zeroBytes(word ^ (kOnes * '"')) | zeroBytes(word ^ (kOnes * '\\'));
  return flags == 0 ? 8 : static_cast<size_t>(std::countr_zero(flags) / 8);
}

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The character a one-letter escape stands for; '\0' for a letter that is not an escape.
char Unescaped(char kind) {
  switch (kind) {
    case '"':
    case '\\':
    case '/': return kind;
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return '\0';
  }
}

void AppendUtf8(uint32_t code, std::string& out) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The order of std::string::compare, with the first bytes tested here: keys of one object mostly
// differ there, which spares a call to compare the rest.
bool KeyBefore(const std::string& a, const std::string& b) {
  if (!a.empty() && !b.empty() && a.front() != b.front())
    return static_cast<unsigned char>(a.front()) < static_cast<unsigned char>(b.front());
  return a.compare(b) < 0;
}

// The members into `members` in key order as the std::map parse leaves them: the last of equal
// keys wins. They are sorted through their places, which keeps the documents from moving
// meanwhile; objects have few members, so each place is slid in among those before it.
void SortMembers(std::vector<Member>::iterator first, std::vector<Member>::iterator last, std::vector<uint32_t>& order,
                 Json::object_t& members) {
  order.resize(static_cast<size_t>(last - first));
  for (uint32_t i = 0; i < order.size(); ++i) {
    uint32_t at = i;
    while (at > 0 && KeyBefore(first[i].first, first[order[at - 1]].first)) {
      order[at] = order[at - 1];
      --at;
    }
    order[at] = i;
  }
  members.reserve(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    Member& member = first[order[i]];
    if (i + 1 < order.size() && first[order[i + 1]].first == member.first) continue;
    members.emplace_back(std::move(member.first), std::move(member.second));
  }
}

// A recursive descent over the text; every function returns false at the first thing it does not
// read exactly as the library parser would, leaving that text to it. An object or list is filled
// where it was made, with no pass over its values to point them at it: it is always moved to its
// object or list (or out of the reader) afterwards, and that move points them at their holder.
class QuickParser {
 public:
  explicit QuickParser(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool Document(Json& out) {
    SkipSpace();
    if (!Value(out, 0)) return false;
    SkipSpace();
    return at_ == end_;
  }

 private:
  // Indented files are mostly runs of spaces after a line break: those go a word at a time.
  void SkipSpace() {
    while (at_ != end_ && IsSpace(*at_)) {
      ++at_;
      at_ += SpacesAhead();
    }
  }
  // The spaces that start the text ahead, counted eight bytes at a time.
  size_t SpacesAhead() const {
    constexpr uint64_t kSpaces = 0x2020202020202020ull;
    size_t count = 0;
    while (end_ - at_ - static_cast<long>(count) >= 8) {
      const uint64_t other = WordAt(at_ + count) ^ kSpaces;
      if (other != 0) return count + static_cast<size_t>(std::countr_zero(other) / 8);
      count += 8;
    }
    return count;
  }
  bool Take(char c) {
    SkipSpace();
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  // Whether the value ahead is an object or a list. Those are read aside and moved to their stack
  // after, as reading them pushes onto the stacks; any other value is read in its place there.
  bool Nests() const { return at_ != end_ && (*at_ == '{' || *at_ == '['); }

  // `depth` counts the objects and lists around the value.
  bool Value(Json& out, int depth) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{': return Object(out, depth + 1);
      case '[': return List(out, depth + 1);
      case '"': {
        out = Json::value_t::string;
        return String(out.get_ref<std::string&>());
      }
      case 't': out = true; return Word("true");
      case 'f': out = false; return Word("false");
      case 'n': out = nullptr; return Word("null");
      default: return Number(out);
    }
  }

  bool Word(std::string_view word) {
    if (static_cast<size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool Object(Json& out, int depth) {
    if (depth > kMaxJsonDepth) return false;
    ++at_;
    SkipSpace();
    if (at_ != end_ && *at_ == '}') {
      ++at_;
      out = Json::object();
      return true;
    }
    const size_t first = members_.size();
    std::string key;
    Json value;
    while (true) {
      SkipSpace();
      key.clear();
      if (at_ == end_ || *at_ != '"' || !String(key) || !Take(':')) return false;
      SkipSpace();
      if (Nests()) {
        if (!Value(value, depth)) return false;
        members_.emplace_back(std::move(key), std::move(value));
      } else {
        members_.emplace_back(std::move(key), nullptr);
        if (!Value(members_.back().second, depth)) return false;
      }
      if (!Take(',')) break;
    }
    if (at_ == end_ || *at_ != '}') return false;
    ++at_;
    out = Json::value_t::object;
    SortMembers(members_.begin() + static_cast<long>(first), members_.end(), order_, out.get_ref<Json::object_t&>());
    members_.resize(first);
    return true;
  }

  // The items wait on a stack shared by the lists being read, so each list is made at its size.
  bool List(Json& out, int depth) {
    if (depth > kMaxJsonDepth) return false;
    ++at_;
    SkipSpace();
    const size_t first = items_.size();
    if (at_ != end_ && *at_ == ']') {
      ++at_;
      out = Json::array();
      return true;
    }
    Json item;
    while (true) {
      SkipSpace();
      if (Nests()) {
        if (!Value(item, depth)) return false;
        items_.push_back(std::move(item));
      } else {
        items_.emplace_back();
        if (!Value(items_.back(), depth)) return false;
      }
      if (!Take(',')) break;
    }
    if (at_ == end_ || *at_ != ']') return false;
    ++at_;
    const auto begin = items_.begin() + static_cast<long>(first);
    out = Json::value_t::array;
    out.get_ref<Json::array_t&>().assign(std::make_move_iterator(begin), std::make_move_iterator(items_.end()));
    items_.resize(first);
    return true;
  }

  bool String(std::string& out) {
    ++at_;
    while (true) {
      const char* run = at_;
      while (end_ - at_ >= 8) {
        const size_t plain = PlainBytes(at_);
        at_ += plain;
        if (plain < 8) break;
      }
      while (at_ != end_ && IsPlain(*at_)) ++at_;
      out.append(run, static_cast<size_t>(at_ - run));
      if (at_ == end_) return false;
      const auto byte = static_cast<unsigned char>(*at_);
      if (byte == '"') {
        ++at_;
        return true;
      }
      if (byte < 0x20) return false;
      if (!(byte == '\\' ? Escape(out) : Utf8(out))) return false;
    }
  }

  bool Escape(std::string& out) {
    ++at_;
    if (at_ == end_) return false;
    const char kind = *at_++;
    if (kind == 'u') return CodePoint(out);
    const char plain = Unescaped(kind);
    if (plain == '\0') return false;
    out += plain;
    return true;
  }

  bool Hex4(uint32_t& code) {
    if (end_ - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const int digit = HexDigit(at_[i]);
      if (digit < 0) return false;
      code = code * 16 + static_cast<uint32_t>(digit);
    }
    at_ += 4;
    return true;
  }

  // After "\u": one code point, a surrogate pair written as two escapes.
  bool CodePoint(std::string& out) {
    uint32_t code = 0;
    if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      uint32_t low = 0;
      if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
      at_ += 2;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(code, out);
    return true;
  }

  // One character of two to four bytes, well-formed UTF-8 only (no overlong forms or surrogates).
  bool Utf8(std::string& out) {
    const auto byte = [this](int i) { return static_cast<unsigned char>(at_[i]); };
    const unsigned char lead = byte(0);
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    int length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (end_ - at_ < length || byte(1) < low || byte(1) > high) return false;
    for (int i = 2; i < length; ++i) {
      if (byte(i) < 0x80 || byte(i) > 0xBF) return false;
    }
    out.append(at_, static_cast<size_t>(length));
    at_ += length;
    return true;
  }

  bool Digits() {
    if (at_ == end_ || !IsDigit(*at_)) return false;
    while (at_ != end_ && IsDigit(*at_)) ++at_;
    return true;
  }

  // Whole numbers are kept as integers while they fit, negative ones signed; the rest, and any
  // with a fraction or an exponent, as doubles, rounded to the nearest as the library does.
  bool Number(Json& out) {
    const char* start = at_;
    if (*at_ == '-') ++at_;
    if (at_ == end_ || !IsDigit(*at_)) return false;
    if (*at_ == '0') {
      ++at_;
    } else {
      Digits();
    }
    bool whole = true;
    if (at_ != end_ && *at_ == '.') {
      whole = false;
      ++at_;
      if (!Digits()) return false;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      whole = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (!Digits()) return false;
    }
    if (whole && *start == '-') {
      Json::number_integer_t value = 0;
      if (std::from_chars(start, at_, value).ec == std::errc()) {
        out = value;
        return true;
      }
    } else if (whole) {
      Json::number_unsigned_t value = 0;
      if (std::from_chars(start, at_, value).ec == std::errc()) {
        out = value;
        return true;
      }
    }
    // Past the range of doubles, or so small it would come out as 0, goes the slow way too.
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(start, at_, value);
    if (read.ec != std::errc() || read.ptr != at_ || !std::isfinite(value)) return false;
    out = value;
    return true;
  }

  const char* at_;
  const char* end_;
  std::vector<Member> members_;  // of the objects being read, innermost last
  std::vector<Json> items_;      // of the lists being read, innermost last
  std::vector<uint32_t> order_;
};

}  // namespace

std::optional<nlohmann::ordered_json> ParseJsonQuick(std::string_view text) {
  Json doc;
  if (!QuickParser(text).Document(doc)) return std::nullopt;
  return doc;
}

}  // namespace rp
