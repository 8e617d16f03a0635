/*
 * Compares the text ClassName gives for plain, nested, templated, local and built-in types with a
 * table of literal strings.
 */
#include "platform/core/type_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/transform.h"

// Declared outside rp, so the table also has a type with no namespace to strip.
struct TopLevelThing {};

namespace rp {
namespace {

struct Outer {
  struct Inner {};
};
template <class T>
struct Holder {};
namespace deeper {
struct Pickup_2 {};
}  // namespace deeper

// Only the type's own qualifiers go. Template arguments keep theirs, so the Holder and vector rows
// depend on how the toolchain spells names.
TEST(ClassName, IsTheNameWithoutNamespacesOrEnclosingClasses) {
  struct Local {};
  const struct {
    std::string name;
    std::string expected;
  } cases[] = {
      {ClassName<Transform>(), "Transform"},
      {ClassName<TopLevelThing>(), "TopLevelThing"},
      {ClassName<Outer>(), "Outer"},
      {ClassName<Outer::Inner>(), "Inner"},
      {ClassName<deeper::Pickup_2>(), "Pickup_2"},
      {ClassName<Holder<int>>(), "Holder<int>"},
      {ClassName<Holder<Outer::Inner>>(), "Holder<rp::(anonymous namespace)::Outer::Inner>"},
      {ClassName<std::vector<int>>(), "vector<int, std::allocator<int> >"},
      {ClassName<Local>(), "Local"},
      {ClassName<int>(), "int"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.name, c.expected);
}

}  // namespace
}  // namespace rp
