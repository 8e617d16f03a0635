#pragma once

#include <filesystem>
#include <string>

#include "platform/scene_io/describe.h"

namespace rp {

class LoadContext;
class SceneObject;
class TemplateLibrary;

// Builds an object definition of a scene or template file, with its components and children,
// under `parent`. The caller holds the engine's hooks and resolves references afterwards.
SceneObject& BuildObject(const Json& definition, SceneObject* parent, LoadContext& context, TemplateLibrary& templates);

// Reads a JSON file; syntax errors name the file, line and column.
Json ReadJsonFile(const std::filesystem::path& file, const std::string& displayName);
// The two halves of ReadJsonFile: the file's bytes, and the document they hold.
std::string ReadFileText(const std::filesystem::path& file, const std::string& displayName);
Json ParseJsonText(const std::string& text, const std::string& displayName);

}  // namespace rp
