#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/engine.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// Named colour properties that renderers share ("_BaseColor" is the main tint). A material file
// under content/ is read once per engine and the same Material is handed to everyone naming it,
// so changing a shared material changes every object that uses it; a renderer's own instance
// (MeshRenderer::material) is the way to change one object alone.
class Material {
 public:
  static constexpr std::string_view kBaseColor = "_BaseColor";

  explicit Material(std::string name) : name_(std::move(name)) {}

  // The content file it was read from ("materials/white.json").
  const std::string& name() const { return name_; }
  // True for a renderer's own copy.
  bool isInstance() const { return instance_; }
  // A copy for one renderer alone.
  Material MakeInstance() const;
  // Becomes what MakeInstance of `source` gives, in the storage it already has.
  void AssignInstanceOf(const Material& source);

  // An absent property reads as white.
  Color GetColor(std::string_view property) const;
  void SetColor(std::string_view property, Color color);

 private:
  std::string name_;
  bool instance_ = false;
  std::vector<std::pair<std::string, Color>> colors_;
};

using MaterialRef = std::shared_ptr<Material>;

// The material files an engine has read, by content folder and file name.
class MaterialLibrary : public EngineService {
 public:
  // Reads the file on first use; bad data fails through `context`, naming both places.
  MaterialRef Load(std::string_view file, LoadContext& context);

 private:
  MaterialRef Read(const std::string& name, const std::filesystem::path& path, LoadContext& context);
  MaterialRef FindByName(std::string_view name) const;

  std::map<std::string, MaterialRef, std::less<>> loaded_;      // by full path
  std::map<std::string, MaterialRef, std::less<>> bySpelling_;  // by folder and name as written
  std::string spelling_;  // the key being looked up, in storage kept from one look-up to the next
};

// A material file name under content/ in scene data ("materials/white.json"), or null.
template <>
struct FieldCodec<MaterialRef> {
  static std::string TypeName() { return "material file"; }
  static void Load(MaterialRef& out, const Json& value, LoadContext& context);
  static Json Dump(const MaterialRef& material);
  // The name is checked once for many builds; each build takes the material from its engine.
  struct Prepared {
    std::string file;
    bool none = false;  // null in the data
  };
  static void Prepare(Prepared& out, const Json& value, LoadContext& context);
  static void SetPrepared(MaterialRef& out, const Prepared& prepared, LoadContext& context);
};

}  // namespace rp
