#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rp {

// Equal bit for bit: a value written again unchanged compares equal, a NaN included. For telling
// whether inputs changed since a result was worked out from them. Values made of whole words are
// compared a word at a time, without a call: the physics step asks this of every shape that moved,
// and a shape that moved differs in its first word or so.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  if constexpr (sizeof(T) % sizeof(uint32_t) == 0) {
    constexpr size_t kWords = sizeof(T) / sizeof(uint32_t);
    uint32_t wa[kWords];
    uint32_t wb[kWords];
    std::memcpy(wa, &a, sizeof(T));
    std::memcpy(wb, &b, sizeof(T));
    for (size_t i = 0; i < kWords; ++i) {
      if (wa[i] != wb[i]) return false;
    }
    return true;
  } else {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}

}  // namespace rp
