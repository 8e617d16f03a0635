/*
 * Turns material files into shared Material objects and resolves the scene fields that name them.
 * A FieldCodec passes a file name from scene data to MaterialLibrary::Load, which answers from its
 * maps or reads and parses the file, so renderers naming one file under one content root hold the
 * same object. Prepare and SetPrepared split that path: the JSON is checked first, and the library
 * is asked at build time. Code after a Fail call counts on it not returning.
 */
#include "platform/render/material.h"

#include "platform/scene_io/object_builder.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/template_library.h"

namespace rp {
namespace {

void ReadColor(Material& material, std::string_view property, const Json& value, LoadContext& context) {
  Color color;
  FieldCodec<Color>::Load(color, value, context);
  material.SetColor(property, color);
}

void ReadColors(Material& material, const Json& value, LoadContext& context) {
  if (!value.is_object()) context.Fail("expected an object of named colours, got " + JsonKindName(value));
  for (const auto& [property, color] : value.items()) {
    LoadContext::Step step(context, property);
    ReadColor(material, property, color, context);
  }
}

// Both keys end in SetColor, so if "color" and "colors" both give "_BaseColor", the one iterated
// later wins.
void ReadMaterial(Material& material, const Json& data, LoadContext& context) {
  if (!data.is_object()) context.Fail("expected an object such as {\"color\": [1, 1, 1]}, got " + JsonKindName(data));
  for (const auto& [key, value] : data.items()) {
    LoadContext::Step step(context, key);
    if (key == "color") {
      ReadColor(material, Material::kBaseColor, value, context);
    } else if (key == "colors") {
      ReadColors(material, value, context);
    } else {
      context.Fail("unknown key \"" + key + "\"; a material has \"color\" and \"colors\"");
    }
  }
}

}  // namespace

Material Material::MakeInstance() const {
  Material copy = *this;
  copy.instance_ = true;
  return copy;
}

void Material::AssignInstanceOf(const Material& source) {
  *this = source;
  // Set after the assignment, which also copies the source's flag and would leave it false for a
  // shared source.
  instance_ = true;
}

Color Material::GetColor(std::string_view property) const {
  for (const auto& [name, color] : colors_) {
    if (name == property) return color;
  }
  return Color{};
}

// Overwriting an existing entry keeps names unique, so the first match GetColor finds is the only
// one.
void Material::SetColor(std::string_view property, Color color) {
  for (auto& [name, value] : colors_) {
    if (name == property) {
      value = color;
      return;
    }
  }
  colors_.emplace_back(std::string(property), color);
}

MaterialRef MaterialLibrary::Load(std::string_view file, LoadContext& context) {
  const std::filesystem::path& root = context.contentRoot();
  // A name read before from the same folder needs no check and no normalising: every renderer of
  // a level names one of a few materials.
  spelling_.assign(root.native()).append(1, '\n').append(file);
  if (auto it = bySpelling_.find(spelling_); it != bySpelling_.end() && !root.empty()) return it->second;
  // A copy, so that moving the key into the map below leaves spelling_ its buffer for the next
  // look-up.
  std::string spelled = spelling_;
  if (std::string problem = CheckContentPath(file); !problem.empty()) {
    context.Fail(problem + ": \"" + std::string(file) + "\"");
  }
  if (root.empty()) {
    // Outside any content (a script's `set`): only a material the game has already read.
    if (MaterialRef known = FindByName(file)) return known;
    context.Fail("material \"" + std::string(file) + "\" has not been read from the content folder");
  }
  const std::string name(file);
  const std::filesystem::path path = root / name;
  // Normalised so that different spellings of one path reach the same entry in loaded_; the
  // Material keeps the name it was first read under.
  const std::string key = path.lexically_normal().string();
  auto it = loaded_.find(key);
  // Read finishes before anything is stored, so a file that fails leaves no entry and the next
  // Load tries it again.
  if (it == loaded_.end()) it = loaded_.emplace(key, Read(name, path, context)).first;
  bySpelling_.emplace(std::move(spelled), it->second);
  return it->second;
}

MaterialRef MaterialLibrary::Read(const std::string& name, const std::filesystem::path& path, LoadContext& context) {
  auto made = std::make_shared<Material>(name);
  made->SetColor(Material::kBaseColor, Color{});
  try {
    const Json data = ReadJsonFile(path, name);
    LoadContext inner(context.world(), nullptr, name);
    ReadMaterial(*made, data, inner);
  } catch (const SceneError& e) {
    // Raised again through the caller's context, so the message covers the fault in the file as
    // well as the place that named it.
    context.Fail(std::string("material ") + e.what());
  }
  return made;
}

MaterialRef MaterialLibrary::FindByName(std::string_view name) const {
  for (const auto& [key, material] : loaded_) {
    if (material->name() == name) return material;
  }
  return nullptr;
}

void FieldCodec<MaterialRef>::Load(MaterialRef& out, const Json& value, LoadContext& context) {
  if (value.is_null()) {
    out.reset();
    return;
  }
  if (!value.is_string()) context.Fail("expected a material file name or null, got " + JsonKindName(value));
  out = context.engine().Service<MaterialLibrary>().Load(value.get_ref<const std::string&>(), context);
}

// Checks only the JSON kind and keeps the name; the path check and the reading wait for
// SetPrepared.
void FieldCodec<MaterialRef>::Prepare(Prepared& out, const Json& value, LoadContext& context) {
  out.none = value.is_null();
  if (out.none) return;
  if (!value.is_string()) context.Fail("expected a material file name or null, got " + JsonKindName(value));
  out.file = value.get<std::string>();
}

void FieldCodec<MaterialRef>::SetPrepared(MaterialRef& out, const Prepared& prepared, LoadContext& context) {
  if (prepared.none) {
    out.reset();
    return;
  }
  out = context.engine().Service<MaterialLibrary>().Load(prepared.file, context);
}

Json FieldCodec<MaterialRef>::Dump(const MaterialRef& material) {
  if (!material) return nullptr;
  return material->isInstance() ? material->name() + " (instance)" : material->name();
}

}  // namespace rp
