/*
 * Runs an engine for seven frames with a component that changes a stored value and asks for a save
 * in two of them. The component reads the file right after its request, and the test reads it
 * again once RunFrame returns. The two readings together show that the write falls between the
 * component's frame call and the end of the frame.
 */
#include "platform/prefs/preference_autosave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tests/support/temp_folder.h"

namespace rp {
namespace {

// Sets "Coins" to the frame number in chosen frames and asks for a save right away, as pickups do.
class CoinWriter : public Component {
 public:
  std::vector<long> frames;
  bool fileHadItMidFrame = false;
  const testing::TempFolder* folder = nullptr;
  void OnFrame() override {
    const long frame = engine().time().frameCount();
    if (std::find(frames.begin(), frames.end(), frame) == frames.end()) return;
    engine().prefs().SetInt("Coins", static_cast<int32_t>(frame));
    engine().prefs().Save();
    // Finding the digits anywhere in the text is enough, since the file is absent before frame 2
    // and holds "{}" before frame 5.
    fileHadItMidFrame =
        fileHadItMidFrame || folder->Read("prefs.json").find(std::to_string(frame)) != std::string::npos;
  }
};

TEST(PreferenceAutosave, WhatAFrameSetIsOnTheDiskWhenTheFrameEnds) {
  testing::TempFolder folder;
  Engine engine;
  engine.SetPrefs(PreferenceStore(folder.path(), engine.log()));
  engine.Service<PreferenceAutosave>();
  auto& writer = engine.CreateObject("writer").AddComponent<CoinWriter>();
  writer.frames = {2, 5};
  writer.folder = &folder;
  std::vector<std::string> texts;
  for (int frame = 0; frame < 7; ++frame) {
    engine.RunFrame(1.0f / 60.0f);
    texts.push_back(folder.Read("prefs.json"));
    if (frame == 2) folder.Write("prefs.json", "{}");  // a write in frames 3 and 4 would replace it
  }
  auto coins = [](const std::string& text) {
    // Parsing an empty text would throw, so it gives -1, the same as a file without the key.
    return text.empty() ? -1 : nlohmann::json::parse(text).value("Coins", -1);
  };
  EXPECT_EQ(coins(texts[1]), -1);
  EXPECT_EQ(coins(texts[2]), 2) << "written by the end of frame 2";
  EXPECT_EQ(coins(texts[5]), 5);
  EXPECT_EQ(texts[4], "{}") << "frames without a change write nothing";
  EXPECT_FALSE(writer.fileHadItMidFrame) << "the pickup's save waits for the frame's one write";
}

}  // namespace
}  // namespace rp
