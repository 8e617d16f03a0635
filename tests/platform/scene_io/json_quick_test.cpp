#include "platform/scene_io/json_quick.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/scene_io/json_depth.h"

namespace rp {
namespace {

using Ordered = nlohmann::ordered_json;

// Equal values are not enough: 1, 1u and 1.0 compare equal, so the kinds are compared too, and
// the ordered documents compare their keys in order.
bool SameKinds(const Ordered& a, const Ordered& b) {
  if (a.type() != b.type() || a.size() != b.size()) return false;
  auto other = b.begin();
  for (auto it = a.begin(); it != a.end() && a.is_structured(); ++it, ++other) {
    if (a.is_object() && it.key() != other.key()) return false;
    if (!SameKinds(*it, *other)) return false;
  }
  return true;
}

// What the loaders read from `text` the slow way.
Ordered Slow(const std::string& text) { return Ordered(ParseJsonLimited(text)); }

void ExpectSameAsSlow(const std::string& text) {
  const std::optional<Ordered> quick = ParseJsonQuick(text);
  ASSERT_TRUE(quick.has_value()) << text.substr(0, 80);
  const Ordered slow = Slow(text);
  EXPECT_EQ(*quick, slow) << text.substr(0, 80);
  EXPECT_TRUE(SameKinds(*quick, slow)) << text.substr(0, 80) << "\nquick: " << quick->dump()
                                       << "\nslow:  " << slow.dump();
}

TEST(JsonQuick, ReadsWhatTheLibraryReadsWithKeysSortedAndTheLastOfRepeatedKeys) {
  const std::string cases[] = {
      R"({"name": "Ball", "components": [{"type": "A", "fields": {"z": 1, "b": [true, false, null]}}], "children": []})",
      R"({"b": 1, "a": 2, "b": 3, "c": {"y": {}, "x": []}, "a": {"k": 4}})",
      R"({"B": 1, "a": 2, "_": 3, "aa": 4, "": 5, "\u00e9": 6})",
      "0",
      "-0",
      "12",
      "-12",
      "1.5",
      "-0.25",
      "1e5",
      "2E-3",
      "6.02e+23",
      "5e-324",
      "0.1",
      std::string(64, '7'),
      "18446744073709551615",
      "18446744073709551616",
      "-9223372036854775808",
      "-9223372036854775809",
      "123456789012345678901234567890",
      "3.141592653589793238462643383279",
      R"(["", "plain", "q\"b\\s\/f\b\f\n\r\t", "\u0000nul", "\u00e9\u20ac", "\ud83d\ude00", "\uD834\uDD1E"])",
      "[\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80 \xed\x9f\xbf \xee\x80\x80 \xf4\x8f\xbf\xbf\"]",
      " \t\r\n[ 1 ,\n\t2 , {  } , [ ] ]\n ",
      "true",
      "null",
      "\"top\"",
  };
  for (const std::string& text : cases) ExpectSameAsSlow(text);
}

// Runs of spaces of every length around a word's width, inside the text and at its end, between
// the other kinds of space.
TEST(JsonQuick, ReadsIndentationOfEveryLength) {
  for (size_t spaces = 0; spaces <= 17; ++spaces) {
    const std::string run(spaces, ' ');
    ExpectSameAsSlow("{" + run + "\"a\":\n" + run + "[1,\t" + run + "\r\n" + run + "2]" + run + "}" + run);
    EXPECT_FALSE(ParseJsonQuick("[1," + run + "x]")) << spaces;
  }
}

// Strings are scanned a word at a time: each byte that ends a plain run is tried at every place
// in and around a word.
TEST(JsonQuick, ReadsEachSpecialByteOfAStringWhereverItFalls) {
  const std::string kept[] = {"\\n", "\\\"", "\\u00e9", "\xc3\xa9", "\xf0\x9f\x98\x80", "\x7f", "~"};
  const std::string refused[] = {"\t", std::string(1, '\0'), "\x1f", "\x80", "\xff"};
  for (size_t before = 0; before <= 17; ++before) {
    const std::string lead(before, 'a');
    const std::string tail(9, 'z');
    for (const std::string& byte : kept) ExpectSameAsSlow("[\"" + lead + byte + tail + "\", \"" + lead + "\"]");
    for (const std::string& byte : refused) EXPECT_FALSE(ParseJsonQuick("\"" + lead + byte + tail + "\"")) << before;
  }
}

TEST(JsonQuick, NestingUpToTheLimitIsReadAndDeeperIsLeftToTheSlowParser) {
  const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  ExpectSameAsSlow(nested(kMaxJsonDepth));
  EXPECT_FALSE(ParseJsonQuick(nested(kMaxJsonDepth + 1)));
  EXPECT_FALSE(ParseJsonQuick(std::string(1'000'000, '{')));
}

// Each of these the library refuses: the quick reader leaves them to it, so the error a designer
// sees is the library's.
TEST(JsonQuick, LeavesEveryTextItDoesNotReadExactlyToTheSlowParser) {
  const std::string cases[] = {
      "",
      " ",
      "[1, 2",
      "[1, 2,]",
      "{\"a\": 1,}",
      "{\"a\" 1}",
      "{a: 1}",
      "{\"a\": ]",
      "[1] 2",
      "tru",
      "nul",
      "True",
      "01",
      "-",
      "1.",
      ".5",
      "+1",
      "1e",
      "1e+",
      "0x10",
      "1e400",
      "-1e400",
      "NaN",
      "\"open",
      "\"tab\tinside\"",
      "\"\\x\"",
      "\"\\u12\"",
      "\"\\u12G4\"",
      "\"\\ud800\"",
      "\"\\ud800\\u0041\"",
      "\"\\udc00\"",
      "\"\xc0\x80\"",
      "\"\xc3\"",
      "\"\xe0\x80\x80\"",
      "\"\xed\xa0\x80\"",
      "\"\xf0\x80\x80\x80\"",
      "\"\xf4\x90\x80\x80\"",
      "\"\xf5\x80\x80\x80\"",
      "\"\x80\"",
      std::string("[1\0]", 4),
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(ParseJsonQuick(text)) << text;
    EXPECT_ANY_THROW(Slow(text)) << text;
  }
  // Rare texts the library reads are left to it too: a byte-order mark, a number too small for a
  // double that it reads as 0.
  const std::string marked = "\xef\xbb\xbf[1]";
  EXPECT_FALSE(ParseJsonQuick(marked));
  EXPECT_EQ(Slow(marked), Ordered::array({1}));
  EXPECT_FALSE(ParseJsonQuick("1e-400"));
  EXPECT_EQ(Slow("1e-400"), 0.0);
}

// The library names the place of a value in its errors: each value read in place or moved to its
// object or list still knows where it sits, at every depth, as it would from the slow parser.
TEST(JsonQuick, EveryValueKnowsItsPlaceInTheDocument) {
  const std::string text = R"({"b": [1, {"k": "x", "a": [[2], "y", {}]}], "a": {"z": null, "c": 2.5, "a": true}})";
  const std::optional<Ordered> quick = ParseJsonQuick(text);
  ASSERT_TRUE(quick.has_value());
  const Ordered slow = Slow(text);
  const auto errorAt = [](const Ordered& doc, const std::string& place) {
    try {
      doc.at(Ordered::json_pointer(place)).get<std::string>();
    } catch (const Ordered::type_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  for (const std::string place : {"/b/0", "/b/1/a/0/0", "/b/1/a/0", "/b/1/a/2", "/b/1", "/a/z", "/a/c", "/a/a"}) {
    EXPECT_EQ(errorAt(*quick, place), errorAt(slow, place));
    EXPECT_NE(errorAt(*quick, place).find("(" + place + ")"), std::string::npos) << errorAt(*quick, place);
  }
}

TEST(JsonQuick, EveryShippedContentFileReadsTheSameAsTheSlowWay) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(ROLLPATH_SOURCE_DIR "/content")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ExpectSameAsSlow(text.str());
    ++files;
  }
  EXPECT_GT(files, 50);
}

}  // namespace
}  // namespace rp
