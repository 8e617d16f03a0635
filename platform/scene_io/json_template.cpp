#include "platform/scene_io/json_template.h"

#include "platform/core/world.h"
#include "platform/scene_io/load_context.h"
#include "platform/scene_io/object_builder.h"
#include "platform/scene_io/template_library.h"

namespace rp {

JsonTemplate::JsonTemplate(std::string name, Json definition, TemplateLibrary& library)
    : name_(std::move(name)), definition_(std::move(definition)), library_(library),
      plan_(PlanObject(definition_, library.registry())) {}

SceneObject& JsonTemplate::Build(World& world) const {
  LoadContext context(world, &library_, name_);
  LoadContext::FileScope scope(context, name_);
  SceneObject& root = BuildPlanned(*plan_, nullptr, context, library_);
  context.ResolveAll();
  return root;
}

}  // namespace rp
