#include "game_state/progress.h"

#include "platform/prefs/preference_store.h"

namespace rp::progress {

int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

void InMemoryWrite(PreferenceStore& prefs, std::string_view key, int32_t& total, int32_t n) {
  total = WrappingAdd(prefs.GetInt(key), n);
  prefs.SetInt(key, total);
}

void StoredWrite(PreferenceStore& prefs, std::string_view key, int32_t n) {
  prefs.SetInt(key, WrappingAdd(prefs.GetInt(key), n));
}

}  // namespace rp::progress
