#include <gtest/gtest.h>

#include "app/component_types.h"
#include "platform/core/engine.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_files.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

// Every scene of the build list builds from its files and runs a few frames without a single
// error, entered as in play: after the first level, whose game root survives into the others.
TEST(ShippedContent, EverySceneLoadsCleanly) {
  ComponentRegistry registry;
  RegisterAllComponents(registry);
  SceneFiles files(std::string(ROLLPATH_SOURCE_DIR) + "/content", registry);
  ASSERT_GE(files.SceneCount(), 4);
  for (int i = 0; i < files.SceneCount(); ++i) {
    registry.ResetClassFields();
    Engine engine;
    testing::LogCapture log(engine.log());
    engine.SetSceneSource(std::make_unique<SceneFiles>(std::string(ROLLPATH_SOURCE_DIR) + "/content", registry));
    ASSERT_TRUE(engine.LoadNow(1)) << (log.lines.empty() ? "" : log.lines[0].second);
    engine.RunFrame(1.0f / 60.0f);
    engine.RequestLoad(i);
    for (int frame = 0; frame < 3; ++frame) engine.RunFrame(1.0f / 60.0f);
    EXPECT_EQ(engine.activeScene().index, i) << files.SceneName(i);
    for (const auto& [level, text] : log.lines) EXPECT_EQ(level, LogLevel::Info) << files.SceneName(i) << ": " << text;
    if (i > 0 && files.SceneName(i).rfind("Level", 0) == 0) {
      EXPECT_NE(engine.FindWithTag("Player"), nullptr) << files.SceneName(i);
    }
  }
  registry.ResetClassFields();
}

}  // namespace
}  // namespace rp
