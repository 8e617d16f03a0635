/*
 * Loads audio clips from JSON values, either WAV file names or recipe objects, and checks what
 * comes back or which error is raised. Each value passes through the described fields of an audio
 * source, so errors carry the scene file and the JSON path as they would for a real scene. One
 * load context is shared within a test, which lets repeated loads show whether a clip is reused.
 * Recipes are also followed to their first play, where their samples are made. A table of bad
 * values closes the file.
 */
#include "platform/audio/audio_clip_codec.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/scene_io/component_registry.h"
#include "platform/scene_io/scene_error.h"
#include "platform/scene_io/template_library.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wav_bytes.h"

namespace rp {
namespace {

// Reads an AudioSource's `clip` field the way a scene file does.
class ClipField : public ::testing::Test {
 protected:
  // Wraps the value as the only field of a source object, which is why the error paths below begin
  // with "/clip". The source is a local that serves just to receive the field; the returned ref
  // keeps the clip.
  AudioClipRef Load(const Json& value, LoadContext& in) {
    AudioSource source;
    LoadDescribedFields(DescriptionOf<AudioSource>(), &source, Json{{"clip", value}}, in, false);
    return source.clip;
  }
  AudioClipRef Load(const Json& value) { return Load(value, context); }

  // Declaration order matters: the library is built from the folder and the registry, and the
  // context from the engine's world and the library.
  testing::TempFolder content;
  ComponentRegistry registry;
  TemplateLibrary library{content.path(), registry};
  Engine engine;
  LoadContext context{engine.world(), &library, "scenes/level.json"};
};

TEST_F(ClipField, AFileIsReadOnceAndSharedByEveryoneWhoNamesIt) {
  content.Write("sounds/pop.wav", testing::MonoWav(22050, {16384, -16384}));
  AudioClipRef clip = Load("sounds/pop.wav");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate, 22050);
  // 16-bit samples are scaled by 1/32768, so 16384 becomes 0.5.
  EXPECT_EQ(clip->samples, (std::vector<float>{0.5f, -0.5f}));
  EXPECT_EQ(FieldCodec<AudioClipRef>::Dump(clip), "sounds/pop.wav");

  // The file is replaced by one with another rate and other samples, so reading it again could not
  // go unnoticed.
  content.Write("sounds/pop.wav", testing::MonoWav(8000, {1}));
  EXPECT_EQ(Load("sounds/pop.wav"), clip) << "the second mention comes from the cache";
  EXPECT_EQ(Load("sounds/./pop.wav"), clip) << "the same file under a longer name";
}

TEST_F(ClipField, ARecipeIsRenderedOnceForEveryWayOfWritingIt) {
  AudioClipRef clip = Load(Json::parse(R"({"recipe": "tone", "frequency": 880, "seconds": 0.15, "decay": 8})"));
  ASSERT_TRUE(clip);
  // Adding 0.5 before the cast rounds to the nearest frame: 0.15 s at 44100 frames a second gives
  // 6615.
  EXPECT_EQ(clip->frames(), static_cast<size_t>(0.15 * kRecipeSampleRate + 0.5));
  // The keys come in another order and the wave is spelled out as "sine"; neither makes it a
  // different sound, so the clip is the same one.
  EXPECT_EQ(Load(Json::parse(R"({"decay": 8, "seconds": 0.15, "wave": "sine", "frequency": 880, "recipe": "tone"})")),
            clip);
  EXPECT_NE(Load(Json::parse(R"({"recipe": "tone", "frequency": 660, "seconds": 0.15, "decay": 8})")), clip);

  const Json dumped = FieldCodec<AudioClipRef>::Dump(clip);
  EXPECT_EQ(dumped["recipe"], "tone");
  EXPECT_EQ(dumped["frequency"], 880);
  EXPECT_EQ(Load(dumped), clip) << "a dump reads back as the same clip";
}

// A scene loaded again reads the same recipe objects: each gives its clip again, and one whose
// text was changed in its place gives the clip of the new text.
TEST_F(ClipField, ARecipeReadAgainGivesItsClipAndOneChangedInPlaceGivesTheNewOne) {
  Json recipe = Json::parse(R"({"recipe": "tone", "frequency": 880, "seconds": 0.15})");
  const AudioClipRef clip = Load(recipe);
  ASSERT_TRUE(clip);
  EXPECT_EQ(Load(recipe), clip);
  // The same Json object now holds other text, so a lookup that went by the object alone would
  // still return the 880 Hz clip.
  recipe["frequency"] = 660;
  const AudioClipRef changed = Load(recipe);
  ASSERT_TRUE(changed);
  EXPECT_NE(changed, clip);
  EXPECT_EQ(changed->recipe->frequency, 660.0f);
  recipe["frequency"] = 880;
  EXPECT_EQ(Load(recipe), clip) << "back to the first text, back to its clip";
}

// Loading names the sound and its length; its samples are made when it is first played, the same
// as rendering the recipe at once would make them, and only once.
TEST_F(ClipField, ARecipeIsRenderedOnItsFirstPlay) {
  const Json recipe = Json::parse(R"({"recipe": "notes", "notes": [440, 660], "seconds": 0.3, "decay": 3})");
  AudioClipRef clip = Load(recipe);
  ASSERT_TRUE(clip);
  EXPECT_TRUE(clip->samples.empty()) << "nothing rendered while loading";
  // The length is known from the recipe before any sample exists, so code that asks for frames()
  // need not render first.
  EXPECT_EQ(clip->frames(), RecipeFrames(*clip->recipe));
  SceneObject& speaker = engine.CreateObject("Speaker");
  AudioSource& source = speaker.AddComponent<AudioSource>();
  source.clip = clip;
  source.Play();
  EXPECT_EQ(clip->samples, RenderRecipe(*clip->recipe).samples);
  EXPECT_EQ(clip->frames(), RecipeFrames(*clip->recipe));
  // Keeps the buffer's address, so that the check after the second play can tell reused samples
  // from a new buffer with equal content.
  const float* rendered = clip->samples.data();
  source.Play();
  EXPECT_EQ(clip->samples.data(), rendered) << "a second play reuses the samples";
}

TEST_F(ClipField, NullMeansNoClipAndRecipesWorkOutsideContentButFilesDoNot) {
  EXPECT_EQ(Load(nullptr), nullptr);
  // A null library stands for loading outside content. A recipe needs no file and still loads
  // there, while a file name is refused.
  LoadContext outside(engine.world(), nullptr, "script");
  EXPECT_TRUE(Load(Json::parse(R"({"recipe": "noise", "frequency": 2000})"), outside));
  try {
    Load("sounds/pop.wav", outside);
    // FAIL records the failure and returns from the test without throwing, so the handler below
    // sees just errors from the load.
    FAIL() << "a file name outside content was read";
  } catch (const SceneError& e) {
    EXPECT_EQ(e.message(), "audio files can only be named in content files: \"sounds/pop.wav\"");
  }
}

// One rejected value. The JSON path must match exactly, while the message needs to be only a part
// of the real one. The short name becomes part of the test's name, so it may hold only letters,
// digits and underscores.
struct BadClip {
  const char* what;
  Json value;
  std::string jsonPath;
  std::string message;
};

class ClipFieldRejects : public ClipField, public ::testing::WithParamInterface<BadClip> {};

TEST_P(ClipFieldRejects, NamingTheFileAndPlace) {
  content.Write("sounds/text.wav", "just some words");
  const std::string good = testing::MonoWav(8000, {1, 2, 3, 4});
  // Dropping two bytes removes the last 16-bit sample while the header still announces all four,
  // which makes the file truncated.
  content.Write("sounds/cut.wav", good.substr(0, good.size() - 2));
  // Well formed apart from its sample size, so the load gets past the container and fails on the
  // 8-bit samples.
  content.Write("sounds/eight_bit.wav",
                testing::Riff(testing::WavFmt(1, 1, 8000, 8) + testing::WavChunk("data", "ab")));
  try {
    Load(GetParam().value);
    FAIL() << "loaded";
  } catch (const SceneError& e) {
    EXPECT_EQ(e.file(), "scenes/level.json");
    EXPECT_EQ(e.jsonPath(), GetParam().jsonPath);
    EXPECT_NE(e.message().find(GetParam().message), std::string::npos) << e.message();
  }
}

// The path is "/clip" when the value as a whole is at fault and goes deeper when one key is to
// blame. In "bad_note" the first note, 440, is fine, so the error names index 1, where 30000 lies
// above the limit. In "chirp_without_end" the path names a key that the value does not even
// contain.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipFieldRejects,
    ::testing::Values(
        BadClip{"leaves_content", "../secret.wav", "/clip", "may not leave the content folder: \"../secret.wav\""},
        BadClip{"absolute", "/tmp/x.wav", "/clip", "relative to the content folder"},
        BadClip{"empty_name", "", "/clip", "empty file name"},
        BadClip{"missing", "sounds/none.wav", "/clip", "cannot read audio file \"sounds/none.wav\""},
        BadClip{"not_wav", "sounds/text.wav", "/clip", "audio file \"sounds/text.wav\": not a WAV file"},
        BadClip{"truncated", "sounds/cut.wav", "/clip", "audio file \"sounds/cut.wav\": truncated"},
        BadClip{"wrong_format", "sounds/eight_bit.wav", "/clip", "8-bit samples"},
        BadClip{"number", 3, "/clip", "expected a WAV file name, a recipe object or null, got a number"},
        BadClip{"list", Json::array({"a.wav"}), "/clip", "got a list"},
        BadClip{"no_kind", Json{{"frequency", 440}}, "/clip", "a recipe needs \"recipe\""},
        BadClip{"unknown_kind", Json{{"recipe", "bell"}}, "/clip/recipe", "unknown recipe \"bell\""},
        BadClip{"unknown_key", Json{{"recipe", "tone"}, {"loudness", 1}}, "/clip/loudness",
                "unknown field \"loudness\""},
        BadClip{"text_number", Json{{"recipe", "tone"}, {"frequency", "high"}}, "/clip/frequency", "expected a number"},
        BadClip{"unknown_wave", Json{{"recipe", "tone"}, {"wave", "sqare"}}, "/clip/wave", "unknown wave \"sqare\""},
        BadClip{"zero_length", Json{{"recipe", "tone"}, {"seconds", 0}}, "/clip/seconds", "above 0"},
        BadClip{"too_long", Json{{"recipe", "tone"}, {"seconds", 60}}, "/clip/seconds", "at most 10 seconds"},
        BadClip{"too_loud", Json{{"recipe", "tone"}, {"volume", 1.5}}, "/clip/volume", "from 0 to 1"},
        BadClip{"negative_decay", Json{{"recipe", "noise"}, {"decay", -1}}, "/clip/decay", "0 or more"},
        BadClip{"inaudible", Json{{"recipe", "tone"}, {"frequency", 5}}, "/clip/frequency", "from 20 to 20000 Hz"},
        BadClip{"chirp_without_end", Json{{"recipe", "chirp"}, {"frequency", 400}}, "/clip/toFrequency",
                "from 20 to 20000"},
        BadClip{"no_notes", Json{{"recipe", "notes"}}, "/clip/notes", "at least one note"},
        BadClip{"bad_note", Json{{"recipe", "notes"}, {"notes", {440, 30000}}}, "/clip/notes/1", "from 20 to 20000"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace rp
