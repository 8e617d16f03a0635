#include "platform/core/quat_product.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/same_bits.h"

namespace rp {
namespace {

// Bit for bit, except that a NaN matches any NaN: which one an operation hands on is up to how the
// compiler orders its operands, in glm's product as much as anywhere.
bool SameComponents(glm::quat a, glm::quat b) {
  for (int i = 0; i < 4; ++i) {
    if (!(std::isnan(a[i]) && std::isnan(b[i])) && !SameBits(a[i], b[i])) return false;
  }
  return true;
}

// Every pair of a table of left and right factors, as they are and normalised: turns about each axis both ways, exact
// zeros of either sign (their sums are where a term left out would show), tiny and huge components, and non-finite ones
// on either side.
TEST(QuatProduct, GivesGlmsProductBitForBit) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const std::vector<glm::quat> left = {
      glm::quat(1, 0, 0, 0),
      glm::angleAxis(glm::radians(1.7f), glm::vec3(0, 1, 0)),
      glm::angleAxis(glm::radians(-1.3f), glm::vec3(0, 1, 0)),
      glm::angleAxis(0.9f, glm::normalize(glm::vec3(1, -2, 0.5f))),
      glm::quat(-0.0f, 0.0f, -0.0f, 0.0f),
      glm::quat(0.5f, -0.5f, 0.5f, -0.5f),
      glm::quat(tiny, 3e38f, -tiny, 1e-20f),
      glm::quat(inf, 0, 0, 0),
      glm::quat(1, nan, 0, 0),
  };
  std::vector<glm::quat> right = left;
  right.push_back(glm::quat(0, 0, 1, 0));
  right.push_back(glm::quat(-0.0f, 1, -0.0f, 0));
  right.push_back(glm::quat(nan, 0.5f, -inf, 0.25f));
  for (size_t i = 0; i < left.size(); ++i) {
    const QuatProduct product(left[i]);
    for (size_t j = 0; j < right.size(); ++j) {
      const glm::quat expected = left[i] * right[j];
      EXPECT_TRUE(SameComponents(product(right[j]), expected)) << "left " << i << ", right " << j;
      EXPECT_TRUE(SameComponents(product.Normalized(right[j]), glm::normalize(expected)))
          << "left " << i << ", right " << j;
    }
  }
}

}  // namespace
}  // namespace rp
