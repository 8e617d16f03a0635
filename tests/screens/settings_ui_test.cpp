/*
 * Checks how the settings panel applies, stores and shows the audio and haptics switches. A probe
 * on each of the four indicators writes a line whenever it is shown or hidden, recording the
 * stored value and the haptics switch at that instant, which reveals the order of steps inside an
 * operation. Tests write preferences first and then load a scene, because the load is what makes
 * an enabled settings component apply them.
 */
#include "screens/settings_ui.h"

#include <gtest/gtest.h>

#include <optional>

#include "feedback/haptics_manager.h"
#include "platform/haptics/haptics.h"
#include "platform/prefs/preference_store.h"
#include "tests/support/level_fixture.h"

namespace rp {
namespace {

using testing::Game;
using testing::LevelOptions;
using Lines = std::vector<std::string>;

// Notes, when its indicator is shown or hidden, the stored switch and the haptics library's switch
// at that moment, so a test sees which step of an operation came first.
class IndicatorProbe : public Component {
 public:
  // Keeps a reference to the caller's list, which must outlive the component.
  IndicatorProbe(Lines& lines, std::string_view key) : lines_(lines), key_(key) {}
  void OnEnabled() override { Note("+"); }
  void OnDisabled() override { Note("-"); }

 private:
  void Note(const char* sign) {
    const PreferenceStore& prefs = engine().prefs();
    // Asks for the key first, since the number alone could not tell a missing value from a stored
    // one. A finished line reads like "+AudioOFF stored 5 haptics on".
    const std::string stored = prefs.Has(key_) ? std::to_string(prefs.GetInt(key_)) : "absent";
    lines_.push_back(sign + object().name() + " stored " + stored + " haptics " +
                     (engine().haptics().hapticsActive() ? "on" : "off"));
  }
  Lines& lines_;
  std::string key_;
};

struct SettingsGame {
  // Options captures this object's address for later use, so a SettingsGame must stay where it was
  // built.
  SettingsGame() : game(2, Options()) {}

  LevelOptions Options() {
    LevelOptions options;
    options.extendRoot = [this](SceneObject& root) {
      Engine& engine = root.engine();
      SceneObject& panel = engine.CreateObject("Settings", &root);
      auto& settings = panel.AddComponent<SettingsUI>();
      // Fields and names run in parallel: the first two belong to audio, the last two to haptics,
      // which is also how the probe's key is chosen.
      ObjectRef* fields[] = {&settings.AudioON, &settings.AudioOFF, &settings.HapticsON, &settings.HapticsOFF};
      const char* names[] = {"AudioON", "AudioOFF", "HapticsON", "HapticsOFF"};
      for (int i = 0; i < 4; ++i) {
        SceneObject& indicator = engine.CreateObject(names[i], &panel);
        // Hidden before the probe is attached, so setting up writes no lines.
        indicator.SetActive(false);
        indicator.AddComponent<IndicatorProbe>(lines, i < 2 ? "AudioSettings" : "HapticSettings");
        *fields[i] = indicator;
      }
    };
    return options;
  }

  // Looked up through the game manager on each call, so it needs a loaded scene but never returns
  // a reference kept from before a load.
  SettingsUI& settings() { return *GameManager::GameManagerInstance->object().FindInChildren<SettingsUI>(); }
  bool Shown(std::string_view name) {
    return game.engine.FindByPath("GameRoot/Settings/" + std::string(name))->activeSelf();
  }
  // Keeps "never stored" apart from a stored 0, which the first-run case depends on.
  std::optional<int32_t> Stored(std::string_view key) {
    const PreferenceStore& prefs = game.engine.prefs();
    return prefs.Has(key) ? std::optional<int32_t>(prefs.GetInt(key)) : std::nullopt;
  }

  // Declared before the game, so it already exists when the options refer to it and is still there
  // while the game's probes are destroyed.
  Lines lines;
  Game game;
};

struct StoredCase {
  const char* name;
  std::optional<int32_t> audio, haptics;
  const char* shown;  // AudioON, AudioOFF, HapticsON, HapticsOFF: '1' shown, '0' hidden
  bool hapticsActive;
};

// The haptics library starts switched off here, so that switching it on shows.
const StoredCase kStored[] = {
    {"first run turns both on", std::nullopt, std::nullopt, "1010", true},
    {"sound off, vibration on", 0, 1, "0110", true},
    {"sound on, vibration off", 1, 0, "1001", false},
    {"values other than 0 and 1 change nothing", 2, -1, "0000", false},
};

TEST(SettingsUI, ASceneLoadAppliesTheStoredSwitches) {
  for (const StoredCase& c : kStored) {
    SCOPED_TRACE(c.name);
    SettingsGame game;
    Engine& engine = game.game.engine;
    // Written before the load that applies them; a case without a value leaves the key absent, as
    // on a first run.
    if (c.audio) engine.prefs().SetInt("AudioSettings", *c.audio);
    if (c.haptics) engine.prefs().SetInt("HapticSettings", *c.haptics);
    engine.haptics().SetHapticsActive(false);
    ASSERT_TRUE(engine.LoadNow(1));
    const char* names[] = {"AudioON", "AudioOFF", "HapticsON", "HapticsOFF"};
    // In "0110", for example, AudioOFF and HapticsON are shown and the other two stay hidden.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(game.Shown(names[i]), c.shown[i] == '1') << names[i];
    EXPECT_EQ(engine.haptics().hapticsActive(), c.hapticsActive);
    // An absent value is expected to become 1, while a 2 stays 2.
    EXPECT_EQ(game.Stored("AudioSettings"), c.audio ? c.audio : 1) << "re-applying writes the value back";
    EXPECT_EQ(game.Stored("HapticSettings"), c.haptics ? c.haptics : 1);
  }
}

TEST(SettingsUI, EachSwitchRunsItsStepsInOrder) {
  SettingsGame game;
  Engine& engine = game.game.engine;
  // 5 is neither on nor off, so the load shows no indicator and the list stays empty. It also
  // stands out in the lines below as the value from before the first store.
  engine.prefs().SetInt("AudioSettings", 5);
  engine.prefs().SetInt("HapticSettings", 5);
  ASSERT_TRUE(engine.LoadNow(1));
  ASSERT_TRUE(game.lines.empty());
  SettingsUI& settings = game.settings();
  settings.TurnOffAudio();
  settings.TurnOnAudio();
  settings.TurnOffHaptics();
  settings.TurnOnHaptics();
  // Turning audio off writes a single line, because AudioON was still hidden and hiding it again
  // changes nothing. Turning it on then shows one indicator and hides the other; haptics follow
  // the same pattern.
  const Lines expected = {
      // the indicators change before the value is stored
      "+AudioOFF stored 5 haptics on",
      "+AudioON stored 0 haptics on",
      "-AudioOFF stored 0 haptics on",
      // the library's switch changes first, then the indicators, then the store
      "+HapticsOFF stored 5 haptics off",
      "+HapticsON stored 0 haptics on",
      "-HapticsOFF stored 0 haptics on",
  };
  EXPECT_EQ(game.lines, expected);
  EXPECT_EQ(game.Stored("AudioSettings"), 1);
  EXPECT_EQ(game.Stored("HapticSettings"), 1);
}

TEST(SettingsUI, OnlyAnEnabledSettingsComponentReappliesAndTheHapticsSwitchOutlivesLoads) {
  SettingsGame game;
  Engine& engine = game.game.engine;
  ASSERT_TRUE(engine.LoadNow(1));
  game.settings().TurnOffHaptics();
  game.settings().SetEnabled(false);
  // Both stored values are now the opposite of what is applied, so if the next load applied them,
  // the haptics switch and the audio indicators would show it.
  engine.prefs().SetInt("HapticSettings", 1);
  engine.prefs().SetInt("AudioSettings", 0);
  game.game.Load(2);
  EXPECT_FALSE(engine.haptics().hapticsActive()) << "a disabled settings component applied the store";
  EXPECT_TRUE(game.Shown("AudioON"));
  EXPECT_FALSE(game.Shown("AudioOFF"));
  int felt = 0;
  struct Counter : HapticsOutput {
    explicit Counter(int& n) : n(n) {}
    void Play(HapticPattern, const HapticOptions&) override { ++n; }
    int& n;
  };
  // Counts the patterns that get past the library's switch, so the same call can be compared with
  // the switch off and on.
  engine.haptics().SetOutput(std::make_unique<Counter>(felt));
  HapticsManager::PlayLightImpact(engine);
  EXPECT_EQ(felt, 0) << "switched off, the library ignores patterns";

  // The stored values have not changed since. Enabled again, the component applies them on the
  // next load: haptics on, audio off.
  game.settings().SetEnabled(true);
  game.game.Load(1);
  EXPECT_TRUE(engine.haptics().hapticsActive());
  EXPECT_TRUE(game.Shown("AudioOFF"));
  HapticsManager::PlayLightImpact(engine);
  EXPECT_EQ(felt, 1);
}

}  // namespace
}  // namespace rp
