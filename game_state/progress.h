#pragma once

#include <cstdint>
#include <string_view>

#include "platform/prefs/preference_store.h"

namespace rp {

class Component;

// The keys of the saved progress; every value is a 32-bit signed integer.
namespace keys {
inline constexpr std::string_view CurrentIndex = "CurrentIndex";
inline constexpr std::string_view HighestIndex = "HighestIndex";
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Keys = "Keys";
inline constexpr std::string_view SelectedSkinIndex = "SelectedSkinIndex";
inline constexpr std::string_view AudioSettings = "AudioSettings";
inline constexpr std::string_view HapticSettings = "HapticSettings";
}  // namespace keys

// One stored value for a reader that shows it every frame: looked up again only after the store
// changed.
class WatchedInt {
 public:
  explicit WatchedInt(std::string_view key, int32_t fallback = 0) : key_(key), fallback_(fallback) {}
  int32_t Read(const PreferenceStore& prefs) {
    if (prefs.revision() != revision_) {
      value_ = prefs.GetInt(key_, fallback_);
      revision_ = prefs.revision();
    }
    return value_;
  }

 private:
  std::string_view key_;
  int32_t fallback_;
  uint64_t revision_ = 0;  // no store has it
  int32_t value_ = 0;
};

// The ways a coin or key total changes. A total stops at the 32-bit limits instead of wrapping
// (a wrap would turn a fortune into a debt); the writer is named in the error logged when it does.
namespace progress {

// Adds n to the in-memory total and stores the result. The total is first brought in step with
// the store, so credits and restores written straight to the store since it was loaded are kept.
void InMemoryWrite(const Component& writer, std::string_view key, int32_t& total, int32_t n);
// Adds n to the stored total only.
void StoredWrite(const Component& writer, std::string_view key, int32_t n);

// a + b, held at the lowest or highest 32-bit value when the exact sum lies beyond it.
int32_t SaturatingAdd(int32_t a, int32_t b);

}  // namespace progress
}  // namespace rp
