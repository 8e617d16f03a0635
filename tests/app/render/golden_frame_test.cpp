#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include "app/runner/headless_runner.h"
#include "tests/support/level_scripts.h"
#include "tests/support/shipped_run.h"
#include "tests/support/temp_folder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace rp {
namespace {

struct GoldenCase {
  const char* name;  // also the golden file's name under tests/golden/
  std::string script;
  long frames;
};

// The daily calendar over the first main menu, and the main menu once it is closed; the ball
// rolling into level 1 with coins, poles, the windmill, a glass platform, checkpoints and the key in
// view, the counters and progress bars shown, and coins from the first row flying to the counter;
// then the same level played to its chest, with the level-complete screen up over it; and the shop
// over level 1 after a purchase was refused for want of coins.
const GoldenCase kCases[] = {
    {"calendar", "", 40},
    {"main_menu", "1 press CloseButton\n", 60},
    {"level_1", "1 press CloseButton\n2 press PlayButton\n160 down\n", 290},
    {"level_1_complete", testing::WinningScript(1), 1290},
    {"shop", "1 press CloseButton\n2 press ShopButton\n4 press BuyEmber\n", 40},
};

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

Picture Read(const std::filesystem::path& file) {
  Picture picture;
  int channels = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data(
      stbi_load(file.string().c_str(), &picture.width, &picture.height, &channels, 3), stbi_image_free);
  if (data) picture.rgb.assign(data.get(), data.get() + static_cast<size_t>(picture.width) * picture.height * 3);
  return picture;
}

Picture Render(testing::ShippedRun& run, const GoldenCase& c, const std::string& name) {
  run.Play(c.script, c.frames, "1", name);
  return Read(run.folder().path() / name);
}

class GoldenFrame : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFrame, AScriptedFrameLooksAsCommittedAndTheSameEachRun) {
  const GoldenCase& c = GetParam();
  const std::filesystem::path goldenFile =
      std::filesystem::path(ROLLPATH_SOURCE_DIR) / "tests/golden" / (std::string(c.name) + ".png");
  testing::ShippedRun run;
  const Picture first = Render(run, c, "first.png"), second = Render(run, c, "second.png");
  ASSERT_EQ(first.width, 720);
  ASSERT_EQ(first.height, 1280);
  EXPECT_TRUE(first.rgb == second.rgb) << "two runs of one script differ";
  if (std::getenv("ROLLPATH_UPDATE_GOLDEN")) {
    std::filesystem::copy_file(run.folder().path() / "first.png", goldenFile,
                               std::filesystem::copy_options::overwrite_existing);
  }
  const Picture golden = Read(goldenFile);
  ASSERT_EQ(golden.rgb.size(), first.rgb.size()) << "cannot read " << goldenFile << " at 720x1280";
  // Small differences in font rasterising or rounding are allowed; a moved or missing object is not.
  size_t differing = 0;
  double total = 0.0;
  for (size_t i = 0; i < golden.rgb.size(); ++i) {
    const int difference = std::abs(int(golden.rgb[i]) - int(first.rgb[i]));
    differing += difference > 24;
    total += difference;
  }
  EXPECT_LT(differing, golden.rgb.size() / 500) << "channels far from the golden image";
  EXPECT_LT(total / static_cast<double>(golden.rgb.size()), 1.0) << "mean difference per channel";
}

INSTANTIATE_TEST_SUITE_P(Shipped, GoldenFrame, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

TEST(Screenshot, OneThatCannotBeWrittenFailsTheRunNamingTheFile) {
  testing::TempFolder folder;
  const std::string shot = (folder.path() / "missing" / "shot.png").string();
  const std::vector<std::string> args = {
      "--headless", "--frames", "2", "--userdir", (folder.path() / "user").string(), "--screenshot", shot};
  const std::vector<std::string_view> views(args.begin(), args.end());
  std::ostringstream out, err;
  EXPECT_EQ(RunHeadless(ParseCommandLine(views).options, out, err), 1);
  EXPECT_EQ(err.str(), "rollpath: cannot write the screenshot " + shot + "\n");
}

}  // namespace
}  // namespace rp
