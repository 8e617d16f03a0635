/*
 * Both writers start from the stored value through Credit, which adds, holds the result to the
 * 32-bit range and logs when it had to.
 */
#include "game_state/progress.h"

#include <limits>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/type_name.h"
#include "platform/prefs/preference_store.h"

namespace rp::progress {
namespace {

// The stored total plus n, held at the limits; a sum that had to be held is logged.
int32_t Credit(const Component& writer, std::string_view key, int32_t n) {
  const int32_t stored = writer.engine().prefs().GetInt(key);
  const int32_t sum = SaturatingAdd(stored, n);
  // The exact sum differs from the held one only past a limit: 2147483640 + 10 is held at
  // 2147483647, so it is logged.
  if (int64_t{stored} + n != sum) {
    writer.LogError(ClassName(typeid(writer)) + " would take \"" + std::string(key) + "\" past the 32-bit limit (" +
                    std::to_string(stored) + " + " + std::to_string(n) + "); it stays at " + std::to_string(sum));
  }
  return sum;
}

}  // namespace

int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = int64_t{a} + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

void InMemoryWrite(const Component& writer, std::string_view key, int32_t& total, int32_t n) {
  // The old in-memory total is replaced, not added to: with 5 in memory, 9 stored and n = 1, both
  // end at 10.
  total = Credit(writer, key, n);
  writer.engine().prefs().SetInt(key, total);
}

void StoredWrite(const Component& writer, std::string_view key, int32_t n) {
  writer.engine().prefs().SetInt(key, Credit(writer, key, n));
}

}  // namespace rp::progress
