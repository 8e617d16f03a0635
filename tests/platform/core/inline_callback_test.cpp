/*
 * Reads the reference count of a captured shared_ptr to tell how many copies of a callback's
 * captures are alive after a move, a replacement, a reset and the end of scope.
 */
#include "platform/core/inline_callback.h"

#include <gtest/gtest.h>

#include <memory>

namespace rp {
namespace {

TEST(InlineCallback, CallsMovesAndDestroysItsCapturesExactlyOnce) {
  auto token = std::make_shared<int>(0);
  {
    InlineCallback first([token] { ++*token; });
    // One count is the test's own token, the other the lambda's copy.
    EXPECT_EQ(token.use_count(), 2);
    InlineCallback second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(token.use_count(), 2) << "moving keeps one copy of the captures";
    second();
    second();
    EXPECT_EQ(*token, 2);
    second = InlineCallback([] {});
    EXPECT_EQ(token.use_count(), 1) << "replacing destroys the old captures";
    InlineCallback third([token] { ++*token; });
    third.Reset();
    EXPECT_EQ(token.use_count(), 1);
  }
  EXPECT_EQ(token.use_count(), 1);
  EXPECT_FALSE(InlineCallback());
}

}  // namespace
}  // namespace rp
