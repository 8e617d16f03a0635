#pragma once

#include <cstdint>
#include <string_view>

namespace rp {

class Component;

// Which skins the player owns, kept in the preference store under "OwnedSkins": the low 16 bits
// hold one bit per skin and the bits above a check worked out from them, so a damaged or edited
// record is noticed instead of handing out skins. The first skin is always owned.
namespace skins {

inline constexpr std::string_view kOwnedSkinsKey = "OwnedSkins";
inline constexpr int32_t kMaxSkins = 16;

// The record's value for a set of owned skins.
int32_t EncodeOwned(uint32_t mask);
// One bit per owned skin. A damaged record is reported through `reader` and counts as the first
// skin alone.
uint32_t OwnedMask(const Component& reader);
bool IsOwned(const Component& reader, int32_t skin);
// Adds `skin` to the record; a damaged record is replaced by the first skin and this one.
void RecordOwned(const Component& writer, int32_t skin);

}  // namespace skins
}  // namespace rp
