#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace rp {

class SceneObject;
class World;

// A reusable object tree that scene data describes; scene files load these from template files.
class ObjectTemplate {
 public:
  ObjectTemplate() : serial_(NextSerial()) {}
  ObjectTemplate(const ObjectTemplate& /*other*/) : serial_(NextSerial()) {}
  ObjectTemplate& operator=(const ObjectTemplate& /*other*/) { return *this; }
  virtual ~ObjectTemplate() = default;
  virtual const std::string& Name() const = 0;
  // Builds a copy with the world's hooks held back; World::Instantiate wakes it.
  virtual SceneObject& Build(World& world) const = 0;

  // No two templates of a run share one, even at the same address: the world keeps the storage of
  // removed copies under it for the next copy of the same template.
  uint64_t serial() const { return serial_; }

 private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> last{0};
    return ++last;
  }
  uint64_t serial_;
};

using TemplateRef = std::shared_ptr<const ObjectTemplate>;

}  // namespace rp
