#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rp {

// Deeper than any file the game ships (a scene's 100 levels of objects take about 200) and far
// below what the parser and the code that walks a document can hold on the stack.
inline constexpr int kMaxJsonDepth = 256;

// A document nested past kMaxJsonDepth; `path` is the JSON path of the first value past the limit.
class JsonTooDeep : public std::runtime_error {
 public:
  explicit JsonTooDeep(std::string path);
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Json::parse with the depth limit checked first, in a pass that keeps no document: throws
// JsonTooDeep past it, and Json::parse_error for bad syntax as Json::parse does.
nlohmann::json ParseJsonLimited(std::string_view text);

// The JSON path of the first value of `doc` nested past kMaxJsonDepth, found without recursion;
// empty when there is none. Writers check what they are about to write with it.
std::string TooDeepPath(const nlohmann::json& doc);

// `text` cut to `limit` characters with "..." after it, for messages that quote input.
std::string Shortened(std::string_view text, size_t limit = 300);

}  // namespace rp
