/*
 * Checks CheckContentPath, which returns an empty text for a file name that stays inside the
 * content folder and otherwise the problem to report.
 */
#include "platform/scene_io/template_library.h"

#include <gtest/gtest.h>

#include <string>

namespace rp {
namespace {

TEST(ContentPath, NamesStayInsideTheContentFolder) {
  // Two dots count just as a whole part between slashes: "a/..b/c.json" and "..." pass, while
  // "a/../b.json" is refused although it would end up inside the folder again.
  const struct {
    std::string file;
    std::string problem;
  } cases[] = {
      {"templates/ball.json", ""},
      {"ball.json", ""},
      {"a//b.json", ""},
      {"a/./b.json", ""},
      {"a/..b/c.json", ""},
      {"a/b../c.json", ""},
      {"...", ""},
      {"a/", ""},
      {"", "empty file name"},
      {"/etc/passwd", "file names are relative to the content folder"},
      {"//twice.json", "file names are relative to the content folder"},
      {"..", "file names may not leave the content folder"},
      {"../outside.json", "file names may not leave the content folder"},
      {"a/../b.json", "file names may not leave the content folder"},
      {"a/..", "file names may not leave the content folder"},
      {"a/../", "file names may not leave the content folder"},
      {"a//../b", "file names may not leave the content folder"},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckContentPath(c.file), c.problem) << c.file;
}

}  // namespace
}  // namespace rp
