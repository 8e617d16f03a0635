#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/component_types.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"

namespace rp::testing {

inline std::string ShippedContentDir() { return std::string(ROLLPATH_SOURCE_DIR) + "/content"; }

// The build index of the shipped scene named `name`, or -1.
inline int ShippedSceneIndex(const std::string& name) {
  ComponentRegistry registry;
  const SceneFiles files(ShippedContentDir(), registry);
  for (int i = 0; i < files.SceneCount(); ++i) {
    if (files.SceneName(i) == name) return i;
  }
  return -1;
}

// The input script that wins a generated level (tests/content/levels/level_N.txt), without its
// closing quit, and the frame of that quit.
struct WinningScript {
  std::string text;
  long quitAt = 0;
};

inline std::optional<WinningScript> LoadWinningScript(int number) {
  std::ifstream file(std::filesystem::path(ROLLPATH_SOURCE_DIR) / "tests/content/levels" /
                     ("level_" + std::to_string(number) + ".txt"));
  if (!file) return std::nullopt;
  WinningScript script;
  for (std::string line; std::getline(file, line);) {
    const size_t quit = line.find(" quit");
    if (quit != std::string::npos && line.find('#') == std::string::npos) {
      script.quitAt = std::stol(line.substr(0, quit));
    } else {
      script.text += line + "\n";
    }
  }
  if (script.quitAt == 0) return std::nullopt;
  return script;
}

}  // namespace rp::testing
