#pragma once

#include <memory>
#include <string>

namespace rp {

class SceneObject;
class World;

// A reusable object tree that scene data describes; scene files load these from template files.
class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& Name() const = 0;
  // Builds a copy with the world's hooks held back; World::Instantiate wakes it.
  virtual SceneObject& Build(World& world) const = 0;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace rp
