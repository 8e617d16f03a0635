#pragma once

#include <glm/glm.hpp>

#include "platform/core/engine.h"

namespace rp::testing {

// A user-interface element of type T on a new object under `parent`, centred at `centre` in
// reference pixels with the given size.
template <class T>
T& AddElement(Engine& engine, const char* name, SceneObject& parent, glm::vec2 centre, glm::vec2 size) {
  SceneObject& object = engine.CreateObject(name, &parent);
  object.transform().SetPosition({centre, 0.0f});
  T& element = object.AddComponent<T>();
  element.size = size;
  return element;
}

}  // namespace rp::testing
