/*
 * Holds JSON to kMaxJsonDepth in two settings: text is scanned as a stream of events before it is
 * parsed, and a document already in memory is walked with a stack of its own. Both count objects
 * and lists alike, so 256 nested containers pass and the 257th is reported by its path.
 */
#include "platform/scene_io/json_depth.h"

#include <vector>

namespace rp {
namespace {

using Json = nlohmann::json;

// Follows the nesting of a document without building it, and stops at the first container
// that would go past the limit.
class DepthCheck : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return Value(); }
  bool boolean(bool) override { return Value(); }
  bool number_integer(number_integer_t) override { return Value(); }
  bool number_unsigned(number_unsigned_t) override { return Value(); }
  bool number_float(number_float_t, const string_t&) override { return Value(); }
  bool string(string_t&) override { return Value(); }
  bool binary(binary_t&) override { return Value(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  // A key arrives only inside an open object, so levels_ is not empty here.
  bool key(string_t& name) override {
    levels_.back().key = name;
    return true;
  }
  // Ends the scan without throwing; the full parse in ParseJsonLimited then reports the syntax
  // error.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

  bool tooDeep() const { return tooDeep_; }
  std::string Path() const {
    std::string path;
    for (const Level& level : levels_) path += "/" + (level.array ? std::to_string(level.index) : level.key);
    return path.empty() ? "/" : path;
  }

 private:
  struct Level {
    bool array;
    long index = -1;  // of the array item being read
    std::string key;  // of the object member being read
  };

  bool Value() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
    return true;
  }
  bool Open(bool array) {
    // The parent's index must advance before the limit check, so that Path names the refused
    // container: in {"a":[1,[ the inner list is /a/1.
    Value();
    if (levels_.size() >= static_cast<size_t>(kMaxJsonDepth)) {
      tooDeep_ = true;
      return false;
    }
    // Starting at -1 lets the first item bring the index to 0.
    levels_.push_back({array, -1, {}});
    return true;
  }
  bool Close() {
    levels_.pop_back();
    return true;
  }

  std::vector<Level> levels_;
  bool tooDeep_ = false;
};

}  // namespace

// The base is built before path_, so the message reads `path` before it is moved from.
JsonTooDeep::JsonTooDeep(std::string path)
    : std::runtime_error("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels at " + Shortened(path)),
      path_(std::move(path)) {}

Json ParseJsonLimited(std::string_view text) {
  DepthCheck check;
  Json::sax_parse(text, &check);
  if (check.tooDeep()) throw JsonTooDeep(check.Path());
  return Json::parse(text);
}

std::string TooDeepPath(const Json& doc) {
  struct Item {
    const Json* value;
    int depth;
    std::string path;
  };
  std::vector<Item> pending{{&doc, 0, ""}};
  while (!pending.empty()) {
    Item item = std::move(pending.back());
    pending.pop_back();
    if (!item.value->is_structured()) continue;
    // `depth` counts the containers around this one, which matches levels_.size() in
    // DepthCheck::Open.
    if (item.depth >= kMaxJsonDepth) return item.path.empty() ? "/" : item.path;
    size_t index = 0;
    for (auto it = item.value->begin(); it != item.value->end(); ++it, ++index) {
      // Only object iterators have keys, so list items are named by the running index.
      const std::string step = item.value->is_object() ? it.key() : std::to_string(index);
      pending.push_back({&*it, item.depth + 1, item.path + "/" + step});
    }
  }
  return {};
}

std::string Shortened(std::string_view text, size_t limit) {
  if (text.size() <= limit) return std::string(text);
  return std::string(text.substr(0, limit)) + "...";
}

}  // namespace rp
