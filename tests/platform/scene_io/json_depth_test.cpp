/*
 * Checks the limit on JSON nesting from both sides: the parser that refuses text which is too
 * deep, and the check on a document already in memory. Both must name the same path for the first
 * value past the limit.
 */
#include "platform/scene_io/json_depth.h"

#include <gtest/gtest.h>

#include <string>

namespace rp {
namespace {

using Json = nlohmann::json;

// `levels` lists, each the second item of the one around it: [0, [0, [...]]].
std::string NestedLists(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "[0, ";
  text += "1";
  for (int i = 0; i < levels; ++i) text += "]";
  return text;
}

// The path to the value `steps` levels down in NestedLists, where each step takes index 1: three
// steps give "/1/1/1".
std::string ListPath(int steps) {
  std::string path;
  for (int i = 0; i < steps; ++i) path += "/1";
  return path;
}

TEST(JsonDepth, DocumentsUpToTheLimitParseAndDeeperOnesNameThePathOfTheFirstValuePastIt) {
  EXPECT_EQ(ParseJsonLimited(NestedLists(kMaxJsonDepth)), Json::parse(NestedLists(kMaxJsonDepth)));
  EXPECT_EQ(TooDeepPath(Json::parse(NestedLists(kMaxJsonDepth))), "");
  // Objects and lists count alike, so each path has kMaxJsonDepth steps: in the second case "/a/b"
  // is two and the lists add the rest.
  const struct {
    std::string text;
    std::string path;
  } cases[] = {
      {NestedLists(kMaxJsonDepth + 1), ListPath(kMaxJsonDepth)},
      {R"({"a": {"b": )" + NestedLists(kMaxJsonDepth - 1) + "}}", "/a/b" + ListPath(kMaxJsonDepth - 2)},
      {"[true, \"x\", {}, " + NestedLists(kMaxJsonDepth) + "]", "/3" + ListPath(kMaxJsonDepth - 1)},
  };
  for (const auto& c : cases) {
    try {
      ParseJsonLimited(c.text);
      ADD_FAILURE() << "no error for " << c.text.substr(0, 40);
    } catch (const JsonTooDeep& e) {
      EXPECT_EQ(e.path(), c.path);
    }
    EXPECT_EQ(TooDeepPath(Json::parse(c.text)), c.path) << "the writers' check finds the same place";
  }
}

TEST(JsonDepth, AHugeDepthIsAnErrorNotACrashAndSyntaxErrorsStayParseErrors) {
  // These brackets are never closed either, so the depth must be noticed before the end of the
  // text is.
  EXPECT_THROW(ParseJsonLimited(std::string(1'000'000, '[')), JsonTooDeep);
  EXPECT_THROW(ParseJsonLimited("[1, 2"), Json::parse_error);
  EXPECT_THROW(ParseJsonLimited("{\"a\": ]"), Json::parse_error);
  EXPECT_EQ(Shortened(std::string(1000, 'x')).size(), 303u);
  EXPECT_EQ(Shortened("short"), "short");
}

}  // namespace
}  // namespace rp
