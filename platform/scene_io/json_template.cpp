/*
 * Turns one parsed template definition into object trees, as often as asked. A build opens a file
 * scope under the template's name, walks the plan made from the definition, and then resolves the
 * references queued on the way. The plan and the load context are made on demand and kept for
 * later builds.
 */
#include "platform/scene_io/json_template.h"

#include "platform/core/world.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/object_builder.h"
#include "platform/scene_io/template_library.h"

namespace rp {

JsonTemplate::JsonTemplate(std::string name, Json definition, TemplateLibrary& library)
    : name_(std::move(name)), definition_(std::move(definition)), library_(library) {}

JsonTemplate::~JsonTemplate() = default;

const ObjectPlan& JsonTemplate::plan() const {
  if (!plan_) plan_ = PlanObject(definition_, library_.registry());
  return *plan_;
}

const ObjectPlan* JsonTemplate::PlanForCopy() const {
  if (!plan_ && !copied_) {
    copied_ = true;
    return nullptr;
  }
  return &plan();
}

// A build within a build of this template (none is known) gets a context of its own.
SceneObject& JsonTemplate::Build(World& world) const {
  if (building_) {
    LoadContext context(world, &library_, name_);
    return BuildIn(context);
  }
  building_ = true;
  // Clears the flag when a build throws as well; otherwise each later build would set up a context
  // of its own.
  struct Done {
    bool& building;
    ~Done() { building = false; }
  } done{building_};
  if (context_) {
    context_->Renew(world, name_);
  } else {
    context_ = std::make_unique<LoadContext>(world, &library_, name_);
  }
  return BuildIn(*context_);
}

SceneObject& JsonTemplate::BuildIn(LoadContext& context) const {
  LoadContext::FileScope scope(context, name_);
  SceneObject& root = BuildPlanned(plan(), nullptr, context, library_);
  context.ResolveAll();
  return root;
}

}  // namespace rp
