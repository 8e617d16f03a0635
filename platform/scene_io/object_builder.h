#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/scene_io/describe.h"

namespace rp {

class ComponentRegistry;
class LoadContext;
class SceneObject;
class TemplateLibrary;

// Builds an object definition of a scene or template file, with its components and children,
// under `parent`. The caller holds the engine's hooks and resolves references afterwards.
SceneObject& BuildObject(const Json& definition, SceneObject* parent, LoadContext& context, TemplateLibrary& templates);

// A definition checked and read once (keys, component types, field names, placement), to build as
// often as needed without searching the document again. The document must outlive the plan.
struct ObjectPlan;
std::shared_ptr<const ObjectPlan> PlanObject(const Json& definition, const ComponentRegistry& registry);
// Builds what BuildObject builds from the planned document, with the same results and errors.
SceneObject& BuildPlanned(const ObjectPlan& plan, SceneObject* parent, LoadContext& context,
                          TemplateLibrary& templates);

// Reads a JSON file; syntax errors name the file, line and column.
Json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);
// The two halves of ReadJsonFile: the file's bytes, and the document they hold.
std::string ReadFileText(const std::filesystem::path& file, const std::string& displayName);
// As ReadFileText, into `text` (emptied first), so a caller that reads often reuses its storage.
void ReadFileText(const std::filesystem::path& file, const std::string& displayName, std::string& text);
Json ParseJsonText(const std::string& text, const std::string& displayName);

}  // namespace rp
