#pragma once

#include <cstdint>

namespace rp {

// Seeded generator (xoshiro256**) with ranges of our own, so a seed gives the same numbers on
// every machine and standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(uint64_t seed);

  // Whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int32_t RangeInt(int32_t minInclusive, int32_t maxExclusive);
  // Float in [minInclusive, maxInclusive].
  float RangeFloat(float minInclusive, float maxInclusive);

 private:
  uint64_t Next();
  uint64_t state_[4];
};

}  // namespace rp
