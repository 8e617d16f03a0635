#pragma once

#include <cstdlib>
#include <string>

#include "app/component_types.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "tests/support/level_scripts.h"

namespace rp::testing {

// The build index of the shipped scene named `name`, or -1.
inline int ShippedSceneIndex(const std::string& name) {
  ComponentRegistry registry;
  const SceneFiles files(std::string(ROLLPATH_SOURCE_DIR) + "/content", registry);
  for (int i = 0; i < files.SceneCount(); ++i) {
    if (files.SceneName(i) == name) return i;
  }
  return -1;
}

// The frame in which a generated level's winning script has won it, from the script's heading
// ("...: won in frame N"); 0 when the script does not say.
inline long WonInFrame(int level) {
  const std::string script = WinningScript(level);
  const std::string mark = "won in frame ";
  const size_t at = script.find(mark);
  return at == std::string::npos ? 0 : std::atol(script.c_str() + at + mark.size());
}

}  // namespace rp::testing
