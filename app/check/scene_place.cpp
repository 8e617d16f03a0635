/*
 * Finds where a scene object, one of its components or a field is written, by walking an object
 * path through JSON read afresh from the content folder. LocateObject descends one path segment at
 * a time, changing to a template's file whenever the matched entry is a copy and remembering that
 * copy. Only then does it search the remembered copies' overrides for the field, and after them
 * the object's own definition. A failed step returns the last place reached.
 */
#include "app/check/scene_place.h"

#include <fstream>
#include <vector>

#include "platform/scene_io/describe.h"

namespace rp {
namespace {

// A missing file gives null and malformed JSON gives a discarded value without throwing; neither
// is an object, which is what callers test.
Json ReadOrNull(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  return Json::parse(in, nullptr, false);
}

// The pieces are views into `path`, whose text must outlive them. An empty path gives no segments,
// and a trailing slash adds none.
std::vector<std::string_view> Segments(std::string_view path) {
  std::vector<std::string_view> segments;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    segments.push_back(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return segments;
}

// A definition as the loader builds it: a template copy stands for its template's top object.
struct Definition {
  Json body;         // the object definition itself
  std::string file;  // where it is written
  std::string path;  // its JSON path there
};

// A template copy met on the way down, whose overrides may set a field of an object below it.
struct Copy {
  Json entry;
  std::string file, path;
  size_t depth;  // segments of the object path down to the copy's top object
};

std::string Join(const std::vector<std::string_view>& segments, size_t from) {
  std::string joined;
  for (size_t i = from; i < segments.size(); ++i) joined += (i > from ? "/" : "") + std::string(segments[i]);
  return joined;
}

// The place in a copy's overrides that sets the field, or nothing.
bool FindOverride(const Copy& copy, const std::string& below, std::string_view component, std::string_view field,
                  ScenePlace& place) {
  // An override matches by object path below the copy, component type and field; `place` is
  // written only on a match.
  const Json& overrides = copy.entry.contains("overrides") ? copy.entry["overrides"] : Json::array();
  for (size_t i = 0; overrides.is_array() && i < overrides.size(); ++i) {
    const Json& change = overrides[i];
    if (change.value("object", "") != below || !change.contains("components")) continue;
    const Json& components = change["components"];
    for (size_t k = 0; components.is_array() && k < components.size(); ++k) {
      const Json& c = components[k];
      if (c.value("type", "") != component || !c.contains("fields") || !c["fields"].contains(std::string(field)))
        continue;
      place = {copy.file, copy.path + "/overrides/" + std::to_string(i) + "/components/" + std::to_string(k) +
                              "/fields/" + std::string(field)};
      return true;
    }
  }
  return false;
}

// The copy's own name wins over its template's, so a renamed copy is found under its new name.
std::string NameOf(const Json& entry, const Json& templateBody) {
  if (entry.contains("name") && entry["name"].is_string()) return entry["name"].get<std::string>();
  if (templateBody.is_object() && templateBody.contains("name")) return templateBody.value("name", "");
  return {};
}

}  // namespace

ScenePlace LocateObject(const std::filesystem::path& contentDir, const std::string& sceneFile,
                        std::string_view objectPath, std::string_view component, std::string_view field) {
  const Json scene = ReadOrNull(contentDir / sceneFile);
  ScenePlace place{sceneFile, "/objects"};
  if (!scene.is_object() || !scene.contains("objects")) return place;
  Json list = scene["objects"];
  std::string file = sceneFile, prefix = "/objects";
  Definition found;
  std::vector<Copy> copies;
  const std::vector<std::string_view> segments = Segments(objectPath);
  for (size_t depth = 0; depth < segments.size(); ++depth) {
    const std::string_view segment = segments[depth];
    bool matched = false;
    for (size_t i = 0; list.is_array() && i < list.size() && !matched; ++i) {
      const Json& entry = list[i];
      const bool copy = entry.contains("template") && entry["template"].is_string();
      // Template paths are taken from the content folder, not from the folder of the including
      // file.
      const Json body = copy ? ReadOrNull(contentDir / entry["template"].get<std::string>()) : entry;
      if (NameOf(entry, body) != segment) continue;
      matched = true;
      place = {file, prefix + "/" + std::to_string(i)};
      if (copy) copies.push_back({entry, file, place.jsonPath, depth + 1});
      found =
          copy ? Definition{body, entry["template"].get<std::string>(), ""} : Definition{entry, file, place.jsonPath};
      // Children of a copy are written in the template, so file and prefix move there, after
      // `place` has recorded the copy itself.
      file = found.file;
      prefix = found.path + "/children";
      // Must come last: `entry` refers into `list`, which this replaces.
      list = found.body.is_object() && found.body.contains("children") ? found.body["children"] : Json::array();
    }
    if (!matched) return place;
  }
  // Copies are stored outermost first, so an outer override is reported before an inner one. For
  // "LevelEnd/End" with LevelEnd a copy, depth is 1 and the override must name "End"; for the
  // copy's own top object it is "".
  for (const Copy& copy : copies) {
    if (!field.empty() && FindOverride(copy, Join(segments, copy.depth), component, field, place)) return place;
  }
  if (component.empty() || !found.body.is_object() || !found.body.contains("components")) return place;
  const Json& components = found.body["components"];
  for (size_t k = 0; components.is_array() && k < components.size(); ++k) {
    if (components[k].value("type", "") != component) continue;
    std::string path = found.path + "/components/" + std::to_string(k);
    if (!field.empty()) path += "/fields/" + std::string(field);
    return {found.file, path};
  }
  return place;
}

}  // namespace rp
