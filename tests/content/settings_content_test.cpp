#include <gtest/gtest.h>

#include "tests/support/shipped_run.h"

namespace rp {
namespace {

using testing::DumpedObject;
using testing::ShippedRun;

// The settings screen as a player uses it: each switch is the half that reads ON or OFF, and a
// tap on it flips it; a later load of the level keeps the choice and feels no vibration.
TEST(SettingsContent, TappingTheSwitchesTurnsSoundAndVibrationOffForGood) {
  ShippedRun run;
  const Json dump = run.Play(
      "1 press CloseButton\n2 press SettingsButton\n4 press On\n6 press On\n8 press CloseButton\n"
      "10 load 1\n12 press PlayButton\n",
      14);
  EXPECT_EQ(dump["prefs"]["AudioSettings"], 0);
  EXPECT_EQ(dump["prefs"]["HapticSettings"], 0);
  for (const Json& haptic : run.Events("haptic")) EXPECT_LT(haptic["frame"].get<long>(), 6) << haptic.dump();
  EXPECT_FALSE(run.Events("haptic").empty()) << "the menus vibrated before the switch";
  for (const char* name : {"SoundSwitch", "VibrationSwitch"}) {
    const std::string path = std::string("GameRoot/UI/SettingsUI/Content/") + name;
    ASSERT_NE(DumpedObject(dump, path + "/Off"), nullptr) << path;
    EXPECT_EQ((*DumpedObject(dump, path + "/Off"))["active"], true) << path;
    EXPECT_EQ((*DumpedObject(dump, path + "/On"))["active"], false) << path;
  }
}

}  // namespace
}  // namespace rp
