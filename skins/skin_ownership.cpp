/*
 * Packs the set of owned skins into one non-negative integer preference and unpacks it again.
 * IsOwned and RecordOwned both go through OwnedMask, which falls back to the first skin when the
 * record is absent or its check does not match.
 */
#include "skins/skin_ownership.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/prefs/preference_store.h"

namespace rp::skins {
namespace {

constexpr uint32_t kMaskBits = 0xffffu;
constexpr uint32_t kFirstSkin = 1u;

// The shift leaves 15 bits, so the encoded record never sets the sign bit: mask 1 gives check
// 20251 and record 1327169537.
uint32_t Check(uint32_t mask) { return ((mask * 2654435761u) >> 17) & 0x7fffu; }

}  // namespace

int32_t EncodeOwned(uint32_t mask) {
  mask &= kMaskBits;
  return static_cast<int32_t>((Check(mask) << 16) | mask);
}

uint32_t OwnedMask(const Component& reader) {
  const PreferenceStore& prefs = reader.engine().prefs();
  if (!prefs.Has(kOwnedSkinsKey)) return kFirstSkin;
  const int32_t stored = prefs.GetInt(kOwnedSkinsKey);
  const uint32_t mask = static_cast<uint32_t>(stored) & kMaskBits;
  if (stored < 0 || EncodeOwned(mask) != stored) {
    reader.LogError("the stored \"" + std::string(kOwnedSkinsKey) + "\" record " + std::to_string(stored) +
                    " is damaged; only the first skin counts as owned");
    return kFirstSkin;
  }
  return mask | kFirstSkin;
}

bool IsOwned(const Component& reader, int32_t skin) {
  if (skin < 0 || skin >= kMaxSkins) return false;
  return (OwnedMask(reader) >> skin) & 1u;
}

void RecordOwned(const Component& writer, int32_t skin) {
  if (skin < 0 || skin >= kMaxSkins) return;
  writer.engine().prefs().SetInt(kOwnedSkinsKey, EncodeOwned(OwnedMask(writer) | (1u << skin)));
}

}  // namespace rp::skins
