// Every level made by the level generator is won, headless from its main menu, by the input script
// that the generator found for it.
#include <gtest/gtest.h>

#include "tests/support/shipped_levels.h"
#include "tests/support/shipped_run.h"

namespace rp {
namespace {

constexpr int kFirstGenerated = 6;

class GeneratedLevel : public ::testing::TestWithParam<int> {};

TEST_P(GeneratedLevel, IsWonByItsScriptFromItsMainMenu) {
  const std::string name = "Level " + std::to_string(GetParam());
  ASSERT_GT(testing::ShippedSceneIndex(name), 0) << name << " is in the build list";
  const long wonAt = testing::WonInFrame(GetParam());
  ASSERT_GT(wonAt, 0) << "no script that wins " << name;
  testing::ShippedRun run;
  const Json dump = run.Play(testing::WinningScript(GetParam()), wonAt + 1, name);
  EXPECT_EQ(dump["scene"]["name"], name);
  const Json* screen = testing::DumpedObject(dump, "GameRoot/UI/CompleteLevelUI");
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE((*screen)["active"].get<bool>()) << name << ": the level-complete screen is up";
  EXPECT_EQ(run.SoundFrames("Victory").size(), 1u) << name;
  for (const Json& haptic : run.Events("haptic"))
    EXPECT_NE(haptic["pattern"], "Failure") << name << " " << haptic.dump();
  EXPECT_TRUE(run.Events("error").empty()) << run.EventText();
}

// Level 6 up to the last level before The End.
std::vector<int> GeneratedNumbers() {
  std::vector<int> numbers;
  for (int n = kFirstGenerated; n < testing::ShippedSceneIndex("The End"); ++n) numbers.push_back(n);
  return numbers;
}

INSTANTIATE_TEST_SUITE_P(Shipped, GeneratedLevel, ::testing::ValuesIn(GeneratedNumbers()),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace rp
