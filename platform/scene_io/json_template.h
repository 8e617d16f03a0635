#pragma once

#include <string>

#include "platform/core/object_template.h"
#include "platform/scene_io/describe.h"

namespace rp {

class TemplateLibrary;

// A template read from a file of the content folder.
class JsonTemplate : public ObjectTemplate {
 public:
  JsonTemplate(std::string name, Json definition, TemplateLibrary& library)
      : name_(std::move(name)), definition_(std::move(definition)), library_(library) {}

  const std::string& Name() const override { return name_; }
  const Json& definition() const { return definition_; }
  SceneObject& Build(World& world) const override;

 private:
  std::string name_;
  Json definition_;
  TemplateLibrary& library_;
};

}  // namespace rp
