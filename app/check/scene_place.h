#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rp {

// Where an object of a built scene is written down: the file and the JSON path of its definition.
struct ScenePlace {
  std::string file;
  std::string jsonPath;
};

// Follows an object path ("LevelEnd/End") through the scene file and the template files it copies,
// down to the definition of the object. A template copy's own top object is placed at the copy in
// the including file; objects further down at their definition in the template. `component`, when
// given, adds the place of that component's fields (the first of that type in the definition),
// and `field` the field itself. What cannot be followed stops at the last place found.
ScenePlace LocateObject(const std::filesystem::path& contentDir, const std::string& sceneFile,
                        std::string_view objectPath, std::string_view component = {}, std::string_view field = {});

}  // namespace rp
