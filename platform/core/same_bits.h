#pragma once

#include <cstring>
#include <type_traits>

namespace rp {

// Equal bit for bit: a value written again unchanged compares equal, a NaN included. For telling
// whether inputs changed since a result was worked out from them.
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace rp
