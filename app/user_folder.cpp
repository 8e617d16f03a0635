/*
 * Picks default folders for saves and content, and tests a save folder by creating it and then
 * probing access.
 */
#include "app/user_folder.h"

#include <SDL2/SDL.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/prefs/preference_store.h"

namespace rp {

std::filesystem::path DefaultUserFolder() {
  if (char* path = SDL_GetPrefPath("Rollpath", "rollpath")) {
    std::filesystem::path folder(path);
    // The string came from SDL's allocator, and `folder` already holds its own copy.
    SDL_free(path);
    return folder;
  }
  // No platform folder (no home directory): fall back to the working directory.
  return std::filesystem::current_path() / "rollpath-save";
}

std::string UserFolderProblem(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!CreatePrivateFolders(folder, ec)) return ec.message();
  // Creating files in a folder takes search (X_OK) permission as well as write.
  if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0) return std::strerror(errno);
  return {};
}

std::filesystem::path DefaultContentFolder() {
  // A variable set to nothing counts as unset.
  if (const char* env = std::getenv("ROLLPATH_CONTENT"); env && *env) return env;
  return ROLLPATH_CONTENT_DIR;
}

}  // namespace rp
