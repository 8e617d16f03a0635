#include "app/user_folder.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace rp {

std::filesystem::path DefaultUserFolder() {
  if (char* path = SDL_GetPrefPath("Rollpath", "rollpath")) {
    std::filesystem::path folder(path);
    SDL_free(path);
    return folder;
  }
  // No platform folder (no home directory): fall back to the working directory.
  return std::filesystem::current_path() / "rollpath-save";
}

std::filesystem::path DefaultContentFolder() {
  if (const char* env = std::getenv("ROLLPATH_CONTENT"); env && *env) return env;
  return ROLLPATH_CONTENT_DIR;
}

}  // namespace rp
