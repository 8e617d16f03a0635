#pragma once

#include <string>
#include <vector>

namespace rp {

class World;

// Where the scenes of the build list come from (scene files, or code in tests).
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int SceneCount() const = 0;
  virtual std::string SceneName(int buildIndex) const = 0;
  // Builds the scene's objects with hooks held back. On bad data: throws SceneError naming the
  // file and place; whatever was built is then thrown away by the engine.
  virtual void Build(int buildIndex, World& world) = 0;
};

struct SceneInfo {
  int index = -1;
  std::string name;
};

enum class LoadMode { Single };

}  // namespace rp
