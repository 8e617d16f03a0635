#pragma once

#include <filesystem>
#include <string>

namespace rp {

// The per-user save folder of the platform (created if missing).
std::filesystem::path DefaultUserFolder();
// Makes `folder` (missing folders for this user alone) and checks that saves can go there;
// what is wrong with it, empty when nothing is.
std::string UserFolderProblem(const std::filesystem::path& folder);
// The content shipped with this build.
std::filesystem::path DefaultContentFolder();

}  // namespace rp
