#pragma once

#include <filesystem>

namespace rp {

// The per-user save folder of the platform (created if missing).
std::filesystem::path DefaultUserFolder();
// The content shipped with this build.
std::filesystem::path DefaultContentFolder();

}  // namespace rp
