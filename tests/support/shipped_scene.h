#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/component_types.h"
#include "platform/core/engine.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"

namespace rp::testing {

// The shipped content with every component type registered; the index constructor loads that
// scene as the first of a run and plays one frame of it.
struct ShippedScene {
  ShippedScene() {
    RegisterAllComponents(registry);
    registry.ResetClassFields();
    engine.SetSceneSource(std::make_unique<SceneFiles>(std::string(ROLLPATH_SOURCE_DIR) + "/content", registry));
  }
  explicit ShippedScene(int index) : ShippedScene() {
    EXPECT_TRUE(engine.LoadNow(index));
    engine.RunFrame(1.0f / 60.0f);
  }
  ~ShippedScene() { registry.ResetClassFields(); }
  ShippedScene(const ShippedScene&) = delete;
  ShippedScene& operator=(const ShippedScene&) = delete;

  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> found;
    for (const auto& object : engine.objects()) {
      for (const auto& component : object->components()) {
        if (auto* t = dynamic_cast<T*>(component.get())) found.push_back(t);
      }
    }
    return found;
  }
  template <class T>
  T& Only() {
    T* found = engine.FindFirst<T>();
    if (!found) throw std::runtime_error("none found");
    return *found;
  }

  ComponentRegistry registry;
  Engine engine;
};

}  // namespace rp::testing
