/*
 * Checks the table of named sounds: how it becomes audio sources, which row a request plays and
 * with what volume and pitch, and which manager serves after a scene load. Most tests build a
 * manager in code, call Play and read the recorded calls of the audio output, where a start and a
 * stop are separate entries. The class-level instance and the "AudioSettings" preference are the
 * state that decides whether a request is heard. Further tests load the table from JSON and follow
 * a sound into the headless event log.
 */
#include "feedback/audio_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/runner/headless_audio.h"
#include "platform/prefs/preference_store.h"
#include "platform/scene_io/scene_error.h"
#include "tests/support/code_scenes.h"
#include "tests/support/recording_audio.h"
#include "tests/support/temp_folder.h"

namespace rp {
namespace {

using testing::AudioCall;
using testing::ConstantClip;
using testing::LogCapture;

// An engine whose audio output is recorded, with managers made the way a scene makes them: fields
// first, hooks after.
class AudioManagerTest : public ::testing::Test {
 protected:
  AudioManagerTest() {
    // The instance is shared by the whole class and would otherwise carry over from an earlier
    // test; the destructor clears it again.
    AudioManager::ResetClassFields();
    testing::RecordAudio(engine, calls);
  }
  ~AudioManagerTest() override { AudioManager::ResetClassFields(); }

  AudioManager& MakeManager(std::vector<Sound> sounds, std::string group = "SFX") {
    // While this hold lives, the manager's hooks wait, so they see the group and the sounds set
    // below. It ends on return, and the caller gets a manager whose sources already exist.
    auto hold = engine.HoldHooks();
    auto& manager = engine.CreateObject("Audio").AddComponent<AudioManager>();
    manager.mixerGroup = std::move(group);
    manager.sounds = std::move(sounds);
    return manager;
  }
  static Sound Row(std::string name, float volume = 0.75f, float pitch = 1.0f) {
    Sound row;
    row.name = std::move(name);
    row.clip = ConstantClip(1000);
    row.volume = volume;
    row.pitch = pitch;
    return row;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }
  // The record also holds stops, so the starts are filtered out here, in the order they happened.
  std::vector<AudioCall> Started() const {
    std::vector<AudioCall> started;
    for (const auto& c : calls) {
      if (c.started) started.push_back(c);
    }
    return started;
  }

  Engine engine;
  std::vector<AudioCall> calls;
};

TEST_F(AudioManagerTest, CreationMakesOneSourcePerRowOnItsOwnObjectAndClaimsTheInstance) {
  Sound music = Row("Music");
  music.loop = true;
  music.mixerGroup = "Music";
  AudioManager& manager = MakeManager({Row("Pop"), music}, "Effects");
  EXPECT_EQ(AudioManager::instance.get(), &manager);
  const auto& components = manager.object().components();
  // One manager and two sources make three components. The manager comes first, so the source of
  // row i is component i + 1.
  ASSERT_EQ(components.size(), 3u);
  for (size_t i = 0; i < 2; ++i) {
    const Sound& row = manager.sounds[i];
    EXPECT_EQ(row.source.get(), components[i + 1].get());
    EXPECT_EQ(row.source->clip, row.clip);
    EXPECT_EQ(row.source->loop, row.loop);
    EXPECT_EQ(row.source->outputGroup, "Effects") << "the row's own group is not used";
    EXPECT_EQ(row.source->label, row.name);
  }
  // Twenty requests, alternating between the two rows, must reuse the sources made at creation.
  for (int i = 0; i < 20; ++i) manager.Play(i % 2 ? "Pop" : "Music");
  EXPECT_EQ(components.size(), 3u) << "a request makes nothing";
}

// One request against a fixed table of four rows, in which "Victory" stands at both 1 and 2 so
// that the first match can be told from the second.
struct PlayCase {
  const char* what;
  std::optional<int32_t> setting;  // "AudioSettings"; nullopt: never written
  const char* name;
  int row;  // row of the table that plays, -1: none
  std::vector<std::pair<LogLevel, std::string>> log;
};

class AudioManagerPlays : public AudioManagerTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(AudioManagerPlays, TheFirstRowOfThatExactNameWhileSoundIsOn) {
  const PlayCase& c = GetParam();
  AudioManager& manager = MakeManager({Row("Pop"), Row("Victory"), Row("Victory"), Row("KeyLostSound")});
  // A nullopt leaves the key unwritten, which must behave like sound on.
  if (c.setting) engine.prefs().SetInt("AudioSettings", *c.setting);
  LogCapture log(engine.log());
  manager.Play(c.name);
  const auto started = Started();
  if (c.row < 0) {
    EXPECT_TRUE(started.empty());
  } else {
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].source, manager.sounds[c.row].source.get());
  }
  // The whole log is compared, so an unexpected extra line fails the case as much as a missing
  // one.
  EXPECT_EQ(log.lines, c.log);
}

// With sound off, an unknown name logs "AudioOFF" and no warning, so the setting is looked at
// before the name. Values other than 0 and 1 play nothing and log nothing. Names match exactly,
// including case and spaces: "Pop " is not found, and its warning shows two spaces, one from the
// name and one from the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioManagerPlays,
    ::testing::Values(PlayCase{"setting_never_written", std::nullopt, "Pop", 0, {}},
                      PlayCase{"setting_on", 1, "KeyLostSound", 3, {}}, PlayCase{"duplicate_name", 1, "Victory", 1, {}},
                      PlayCase{"setting_off", 0, "Pop", -1, {{LogLevel::Info, "AudioOFF"}}},
                      PlayCase{"off_and_unknown", 0, "Nothing", -1, {{LogLevel::Info, "AudioOFF"}}},
                      PlayCase{"setting_two", 2, "Pop", -1, {}}, PlayCase{"setting_negative", -1, "Pop", -1, {}},
                      PlayCase{
                          "unknown_name", std::nullopt, "Boing", -1, {{LogLevel::Warning, "Sound: Boing not found!"}}},
                      PlayCase{"other_case", 1, "victory", -1, {{LogLevel::Warning, "Sound: victory not found!"}}},
                      PlayCase{"trailing_space", 1, "Pop ", -1, {{LogLevel::Warning, "Sound: Pop  not found!"}}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(AudioManagerTest, WithoutVarianceEveryPlayUsesTheRowsExactValues) {
  Sound row = Row("Pop", 0.6f, 1.3f);
  row.volumeVariance = 0.0f;
  row.pitchVariance = 0.0f;
  AudioManager& manager = MakeManager({row});
  for (int i = 0; i < 5; ++i) manager.Play("Pop");
  ASSERT_EQ(Started().size(), 5u);
  for (const AudioCall& c : Started()) {
    // Exact equality holds because a zero variance makes the factor exactly 1.
    EXPECT_EQ(c.volume, 0.6f);
    EXPECT_EQ(c.pitch, 1.3f);
  }
}

TEST_F(AudioManagerTest, VolumeIsDrawnBeforePitchEachWithinHalfItsVarianceEitherSide) {
  Sound row = Row("Pop", 0.5f, 2.0f);
  row.volumeVariance = 0.2f;
  row.pitchVariance = 0.6f;
  AudioManager& manager = MakeManager({row});
  engine.random().Seed(99);
  // A second generator with the same seed replays the manager's draws. It matches only if each
  // play draws twice, volume first; a swapped order or an extra draw shifts all later values.
  Random twin(99);
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 200; ++i) manager.Play("Pop");
  for (const AudioCall& c : Started()) {
    // Half of the variance 0.2 is 0.1 to either side, so the volume runs from 0.45 to 0.55. The
    // pitch, with half of 0.6, runs from 1.4 to 2.6.
    EXPECT_FLOAT_EQ(c.volume, 0.5f * (1.0f + twin.RangeFloat(-0.1f, 0.1f)));
    EXPECT_FLOAT_EQ(c.pitch, 2.0f * (1.0f + twin.RangeFloat(-0.3f, 0.3f)));
    lowest = std::min(lowest, c.volume);
    highest = std::max(highest, c.volume);
  }
  EXPECT_GE(lowest, 0.45f);
  EXPECT_LE(highest, 0.55f);
  EXPECT_GT(highest - lowest, 0.08f) << "the draws cover the range";
}

TEST_F(AudioManagerTest, TheSameNameRestartsItsOneSourceWhileOthersPlayAlongside) {
  AudioManager& manager = MakeManager({Row("Pop"), Row("Victory")});
  manager.Play("Pop");
  Frames(3);
  manager.Play("Pop");
  manager.Play("Victory");
  const auto started = Started();
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[0].source, started[1].source);
  // Three starts but two playing sounds: the second "Pop" took over the source of the first.
  EXPECT_EQ(engine.Service<Audio>().playingCount(), 2u);
  EXPECT_TRUE(manager.sounds[0].source->isPlaying());
}

TEST_F(AudioManagerTest, ALoopingRowPlaysUntilItsObjectIsRemoved) {
  Sound row = Row("Hum");
  row.loop = true;
  AudioManager& manager = MakeManager({row});
  manager.Play("Hum");
  // Ten seconds of frames, so that the sound can only still be playing because it loops.
  Frames(600);
  EXPECT_TRUE(manager.sounds[0].source->isPlaying());
  engine.Remove(manager.object());
  Frames(1);
  // One start and one stop: looping adds no further starts to the record, and removing the object
  // ends the sound.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].started);
  EXPECT_EQ(engine.Service<Audio>().playingCount(), 0u);
}

// Plays a sound every frame through the instance, as the game's components do.
class Caller : public Component {
 public:
  // Goes through the instance on each call and keeps no manager of its own, so it follows a change
  // of manager and fails when there is none.
  void OnFrame() override { AudioManager::instance->Play("Pop"); }
};

TEST_F(AudioManagerTest, TheLastManagerToClaimServesAndOnlyEnabledOnesClaimOnLoads) {
  AudioManager* survivor = nullptr;
  AudioManager* local = nullptr;
  // Hands the created manager back through a reference to the caller's pointer, because the scenes
  // are built later, during a load. The same pointer is filled again whenever the scene is loaded
  // again.
  auto makeIn = [&](Engine& e, AudioManager*& out) {
    out = &e.CreateObject("Audio").AddComponent<AudioManager>();
    out->sounds = {Row("Pop")};
  };
  engine.SetSceneSource(std::make_unique<testing::CodeScenes>(std::vector<testing::CodeScenes::Scene>{
      {"Boot",
       [&](Engine& e) {
         makeIn(e, survivor);
         e.MarkSurvivesLoads(survivor->object());
         SceneObject& caller = e.CreateObject("Caller");
         caller.AddComponent<Caller>();
         e.MarkSurvivesLoads(caller);
       }},
      {"Own manager", [&](Engine& e) { makeIn(e, local); }},
      {"No manager", [](Engine&) {}},
  }));
  ASSERT_TRUE(engine.LoadNow(0));
  EXPECT_EQ(AudioManager::instance.get(), survivor);
  // RequestLoad only asks for the scene; the frame after it carries the load out.
  auto load = [&](int index) {
    engine.RequestLoad(index);
    Frames(1);
  };
  load(1);
  EXPECT_EQ(AudioManager::instance.get(), local) << "the scene's own manager subscribed last";
  load(2);
  EXPECT_EQ(AudioManager::instance.get(), survivor) << "the survivor claims again once the other is gone";

  // Disabling does not give up the instance, so the survivor still serves after the next load
  // although it no longer claims.
  survivor->SetEnabled(false);
  load(2);
  EXPECT_EQ(AudioManager::instance.get(), survivor) << "nothing else claimed";
  load(1);
  EXPECT_EQ(AudioManager::instance.get(), local);

  LogCapture log(engine.log());
  // Leaving scene 1 removes the manager that held the instance. The survivor is disabled and scene
  // 2 brings none, so the reference is left pointing at a removed object.
  load(2);
  EXPECT_TRUE(AudioManager::instance.IsMissing()) << "the disabled survivor does not claim again";
  Frames(1);
  // The caller's use of the missing instance ends as a logged error that names the object, the
  // component and the hook, and the frame loop goes on.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Caller: Caller (frame): missing reference"));
  EXPECT_GT(Started().size(), 0u) << "the caller was heard while a manager was there";
}

TEST_F(AudioManagerTest, SceneDataFillsTheTableWithDefaultsAndKeepsRunTimeFieldsOut) {
  LoadContext context(engine.world(), nullptr, "scenes/level.json");
  // The manager belongs to no engine object, so no hook runs and the fields show purely what
  // loading wrote.
  AudioManager manager;
  LoadDescribedFields(DescriptionOf<AudioManager>(), &manager, Json::parse(R"({
      "mixerGroup": "SFX",
      "sounds": [{"name": "Pop", "clip": {"recipe": "noise", "frequency": 3000, "seconds": 0.1}, "mixerGroup": "UI"}]})"),
                      context, false);
  ASSERT_EQ(manager.sounds.size(), 1u);
  const Sound& row = manager.sounds[0];
  EXPECT_EQ(row.name, "Pop");
  ASSERT_TRUE(row.clip);
  // The JSON gives no volume, pitch, variance or loop, so these values are the defaults of a row.
  EXPECT_EQ(row.volume, 0.75f);
  EXPECT_EQ(row.volumeVariance, 0.1f);
  EXPECT_EQ(row.pitch, 1.0f);
  EXPECT_EQ(row.pitchVariance, 0.1f);
  EXPECT_FALSE(row.loop);
  EXPECT_EQ(row.mixerGroup, "UI");

  // Turns a load into text, either the JSON path and message of the error or "loaded", so that a
  // field accepted by mistake also shows up in the comparison.
  auto failure = [&](const char* json) -> std::string {
    try {
      LoadDescribedFields(DescriptionOf<AudioManager>(), &manager, Json::parse(json), context, false);
    } catch (const SceneError& e) {
      return e.jsonPath() + ": " + e.message();
    }
    return "loaded";
  };
  // The source is filled in at run time and is not among the described fields, so it is refused
  // like a misspelt name. The class-level instance below gets a message of its own.
  EXPECT_EQ(failure(R"({"sounds": [{"name": "Pop", "source": "Audio"}]})"),
            "/sounds/0/source: unknown field \"source\" of Sound");
  EXPECT_EQ(failure(R"({"instance": "Audio"})"),
            "/instance: \"instance\" is a class-level field of AudioManager; scene data cannot set it");
}

TEST_F(AudioManagerTest, HeadlessRunsLogEachStartedSoundByItsName) {
  testing::TempFolder folder;
  {
    // The log lives in this inner block so that it is closed before the file is read below.
    EventLog events;
    std::string error;
    ASSERT_TRUE(events.Open(folder.path() / "events.jsonl", error)) << error;
    engine.Service<Audio>().SetOutput(std::make_unique<HeadlessAudio>(events, engine.time()));
    AudioManager& manager = MakeManager({Row("KeyPickUpEffect"), Row("Pop")});
    Frames(2);
    manager.Play("Pop");
    manager.Play("KeyPickUpEffect");
    // With sound switched off the third request starts nothing, so the file holds two lines, in
    // the order of the calls.
    engine.prefs().SetInt("AudioSettings", 0);
    manager.Play("Pop");
    // The output writes to the local event log while the engine outlives it, so it is detached
    // before the block ends.
    engine.Service<Audio>().SetOutput(nullptr);
  }
  EXPECT_EQ(folder.Read("events.jsonl"),
            "{\"frame\":2,\"kind\":\"sound\",\"name\":\"Pop\"}\n"
            "{\"frame\":2,\"kind\":\"sound\",\"name\":\"KeyPickUpEffect\"}\n");
}

}  // namespace
}  // namespace rp
