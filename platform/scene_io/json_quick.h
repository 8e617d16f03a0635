#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rp {

// The document ParseJsonLimited reads from `text`, as the ordered documents the loaders walk: each
// object's keys sorted, and the last of repeated keys kept. It is read in one pass, several times
// faster. Nullopt for any text it does not read exactly as that parser would (bad syntax, nesting
// past kMaxJsonDepth, a number past what a double holds, a byte-order mark): parse those the slow
// way, whose errors name what is wrong.
std::optional<nlohmann::ordered_json> ParseJsonQuick(std::string_view text);

}  // namespace rp
