#pragma once

#include <memory>
#include <string>

#include "platform/core/object_template.h"
#include "platform/scene_io/describe.h"

namespace rp {

class TemplateLibrary;
struct ObjectPlan;

// A template read from a file of the content folder.
class JsonTemplate : public ObjectTemplate {
 public:
  JsonTemplate(std::string name, Json definition, TemplateLibrary& library);
  // The plan points into the definition, so a template is never copied.
  JsonTemplate(const JsonTemplate&) = delete;
  JsonTemplate& operator=(const JsonTemplate&) = delete;

  const std::string& Name() const override { return name_; }
  const Json& definition() const { return definition_; }
  const ObjectPlan& plan() const { return *plan_; }
  SceneObject& Build(World& world) const override;

 private:
  std::string name_;
  Json definition_;
  TemplateLibrary& library_;
  std::shared_ptr<const ObjectPlan> plan_;
};

}  // namespace rp
