#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/component_types.h"
#include "app/render/text/rich_text.h"
#include "platform/core/engine.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "platform/ui/widgets.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

constexpr float kSmallestText = 24.0f;  // pixels on the 720 x 1280 reference screen
constexpr double kLeastContrast = 4.5;

double Linear(float channel) {
  const double c = std::clamp(channel, 0.0f, 1.0f);
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Color& c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }

double Contrast(const Color& a, const Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Color Over(const Color& below, const Color& above) {
  const float a = std::clamp(above.a, 0.0f, 1.0f);
  return {below.r + (above.r - below.r) * a, below.g + (above.g - below.g) * a, below.b + (above.b - below.b) * a, 1};
}

int LayerOf(const SceneObject& object) {
  const UiLayer* layer = object.FindInAncestors<UiLayer>();
  return layer ? layer->order : 0;
}

bool OnChainOf(const SceneObject& object, const SceneObject& other) {
  for (const SceneObject* at = &other; at; at = at->parent()) {
    if (at == &object) return true;
  }
  return false;
}

// Shown whenever `label` is: every hidden object above the image also hides the label.
bool ShownWith(const Image& image, const TextLabel& label) {
  if (!image.enabled()) return false;
  for (const SceneObject* at = &image.object(); at; at = at->parent()) {
    if (!at->activeSelf() && !OnChainOf(*at, label.object())) return false;
  }
  return true;
}

// Drawing order: the layer first, then the order of making.
std::pair<int, uint64_t> Stacking(const Component& element) {
  return {LayerOf(element.object()), element.attachOrder()};
}

// What lies behind the label's centre, composited from the pictures below it over `world`.
Color Behind(const Engine& engine, const TextLabel& label, const Color& world) {
  std::vector<const Image*> below;
  const glm::vec3 centre = label.transform().position();
  for (const auto& object : engine.objects()) {
    for (const auto& component : object->components()) {
      const auto* image = dynamic_cast<const Image*>(component.get());
      if (image && ShownWith(*image, label) && Stacking(*image) < Stacking(label) &&
          image->Contains({centre.x, centre.y})) {
        below.push_back(image);
      }
    }
  }
  std::sort(below.begin(), below.end(), [](const Image* a, const Image* b) { return Stacking(*a) < Stacking(*b); });
  Color shown = world;
  for (const Image* image : below) shown = Over(shown, image->color);
  return shown;
}

// Every label of the loaded scene: its text, at its size and in its colour, over what lies behind
// it, with the world behind everything taken as black and as white.
void CheckLabels(const Engine& engine, const std::string& where, std::string& problems) {
  std::vector<TextRun> runs;
  for (const auto& object : engine.objects()) {
    for (const auto& component : object->components()) {
      const auto* label = dynamic_cast<const TextLabel*>(component.get());
      if (!label || label->text.empty()) continue;
      const float scale = std::abs(label->transform().lossyScale().y);
      if (scale == 0.0f) continue;  // not drawn: a floating label away from its place, say
      const TextStyle base{false, false, label->color, static_cast<float>(label->fontSize)};
      if (label->richText) {
        ParseRichText(label->text, base, runs);
      } else {
        runs.assign(1, TextRun{label->text, base});
      }
      const Color black = Behind(engine, *label, {0, 0, 0, 1}), white = Behind(engine, *label, {1, 1, 1, 1});
      for (const TextRun& run : runs) {
        const std::string what = where + " " + object->Path() + " \"" + std::string(run.text) + "\"";
        if (run.style.size * scale < kSmallestText) {
          problems += what + ": " + std::to_string(run.style.size * scale) + " px high\n";
        }
        const double contrast =
            std::min(Contrast(Over(black, run.style.color), black), Contrast(Over(white, run.style.color), white));
        if (contrast < kLeastContrast) problems += what + ": contrast " + std::to_string(contrast) + " to 1\n";
      }
    }
  }
}

// A content folder whose only scene holds one copy of every shipped template.
void WriteTemplateScene(const testing::TempFolder& content) {
  std::filesystem::copy(std::string(ROLLPATH_SOURCE_DIR) + "/content", content.path(),
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  std::string objects;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content.path() / "templates")) {
    if (entry.path().extension() != ".json") continue;
    const std::string file = std::filesystem::relative(entry.path(), content.path()).generic_string();
    objects += std::string(objects.empty() ? "" : ",\n") + "{\"template\": \"" + file + "\"}";
  }
  content.Write("scenes/every_template.json", "{\"objects\": [" + objects + "]}");
  content.Write("build.json", R"({"scenes": [{"name": "Templates", "file": "scenes/every_template.json"}]})");
}

// Loads each scene and lets it run a second, so panels shown at the start have come in.
void CheckScenes(const std::filesystem::path& content, std::string& problems) {
  ComponentRegistry registry;
  RegisterAllComponents(registry);
  const SceneFiles files(content, registry);
  for (int i = 0; i < files.SceneCount(); ++i) {
    registry.ResetClassFields();
    Engine engine;
    engine.SetSceneSource(std::make_unique<SceneFiles>(content, registry));
    ASSERT_TRUE(engine.LoadNow(i)) << files.SceneName(i);
    for (int frame = 0; frame < 60 && engine.activeScene().index == i; ++frame) engine.RunFrame(1.0f / 60.0f);
    CheckLabels(engine, files.SceneName(i) + ":", problems);
  }
  registry.ResetClassFields();
}

TEST(InterfaceText, EveryTextOfEveryShippedSceneIsLargeEnoughAndStandsOutFromWhatIsBehindIt) {
  std::string problems;
  CheckScenes(std::string(ROLLPATH_SOURCE_DIR) + "/content", problems);
  EXPECT_EQ(problems, "");
}

TEST(InterfaceText, EveryTextOfEveryShippedTemplateIsLargeEnoughAndStandsOutFromWhatIsBehindIt) {
  testing::TempFolder content;
  WriteTemplateScene(content);
  std::string problems;
  CheckScenes(content.path(), problems);
  EXPECT_EQ(problems, "");
}

}  // namespace
}  // namespace rp
