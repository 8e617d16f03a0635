#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object_template.h"

namespace rp {

class ComponentRegistry;
class JsonTemplate;
class LoadContext;

// Template files under the content root, read once and shared by every reference to them.
class TemplateLibrary {
 public:
  TemplateLibrary(std::filesystem::path contentRoot, const ComponentRegistry& registry);
  ~TemplateLibrary();

  // Reads and checks the template on first use; bad data fails through `context`.
  TemplateRef Load(std::string_view file, LoadContext& context);
  // As Load, for a copy that the caller builds at once: a template read for the first time has no
  // trial build, since building that copy meets the same faults. Such templates are unchecked
  // until KeepUnchecked (the load went through); ForgetUnchecked drops them, as a failed trial
  // does, so the next load reads them again.
  TemplateRef LoadForCopy(std::string_view file, LoadContext& context);
  void KeepUnchecked() { unchecked_.clear(); }
  void ForgetUnchecked();

  const std::filesystem::path& contentRoot() const { return contentRoot_; }
  const ComponentRegistry& registry() const { return registry_; }

 private:
  std::filesystem::path contentRoot_;
  const ComponentRegistry& registry_;
  std::shared_ptr<JsonTemplate> Read(std::string_view file, LoadContext& context);

  std::map<std::string, TemplateRef, std::less<>> loaded_;
  std::vector<std::string> unchecked_;
};

// A content-relative file name that stays inside the content root, or an error text.
std::string CheckContentPath(std::string_view file);

}  // namespace rp
