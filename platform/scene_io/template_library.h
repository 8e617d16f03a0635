#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/object_template.h"

namespace rp {

class ComponentRegistry;
class LoadContext;

// Template files under the content root, read once and shared by every reference to them.
class TemplateLibrary {
 public:
  TemplateLibrary(std::filesystem::path contentRoot, const ComponentRegistry& registry);
  ~TemplateLibrary();

  // Reads and checks the template on first use; bad data fails through `context`.
  TemplateRef Load(std::string_view file, LoadContext& context);

  const std::filesystem::path& contentRoot() const { return contentRoot_; }
  const ComponentRegistry& registry() const { return registry_; }

 private:
  std::filesystem::path contentRoot_;
  const ComponentRegistry& registry_;
  std::map<std::string, TemplateRef, std::less<>> loaded_;
};

// A content-relative file name that stays inside the content root, or an error text.
std::string CheckContentPath(std::string_view file);

}  // namespace rp
