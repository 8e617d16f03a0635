#pragma once

#include <memory>
#include <string>

namespace rp {

class Engine;
class SceneObject;

// A reusable object tree that scene data describes; scene files load these from template files.
class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& Name() const = 0;
  // Builds a copy with the engine's hooks held back; Engine::Instantiate wakes it.
  virtual SceneObject& Build(Engine& engine) const = 0;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace rp
