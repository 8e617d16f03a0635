#pragma once

#include <memory>
#include <string>

#include "platform/core/object_template.h"
#include "platform/scene_io/describe.h"

namespace rp {

class LoadContext;
class TemplateLibrary;
struct ObjectPlan;

// A template read from a file of the content folder.
class JsonTemplate : public ObjectTemplate {
 public:
  JsonTemplate(std::string name, Json definition, TemplateLibrary& library);
  ~JsonTemplate() override;
  // The plan points into the definition, so a template is never copied.
  JsonTemplate(const JsonTemplate&) = delete;
  JsonTemplate& operator=(const JsonTemplate&) = delete;

  const std::string& Name() const override { return name_; }
  const Json& definition() const { return definition_; }
  // Made on first use, from the definition.
  const ObjectPlan& plan() const;
  // For a copy built into a scene: null the first time, when the document builder makes the copy
  // (most templates are copied once per scene load, and a plan pays off only from the second
  // build); the plan after that.
  const ObjectPlan* PlanForCopy() const;
  SceneObject& Build(World& world) const override;

 private:
  SceneObject& BuildIn(LoadContext& context) const;

  std::string name_;
  Json definition_;
  TemplateLibrary& library_;
  // Kept from one copy to the next, so that reading the template again asks for no memory.
  mutable std::unique_ptr<LoadContext> context_;
  mutable bool building_ = false;
  mutable bool copied_ = false;
  mutable std::shared_ptr<const ObjectPlan> plan_;
};

}  // namespace rp
