#include "platform/audio/audio_clip_codec.h"

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/audio/audio.h"
#include "platform/audio/wav_file.h"
#include "platform/core/engine.h"
#include "platform/core/world.h"
#include "platform/scene_io/template_library.h"

namespace rp {
namespace {

AudioClipRef LoadFile(const std::string& name, LoadContext& context) {
  if (std::string problem = CheckContentPath(name); !problem.empty()) context.Fail(problem + ": \"" + name + "\"");
  const std::filesystem::path& root = context.contentRoot();
  if (root.empty()) context.Fail("audio files can only be named in content files: \"" + name + "\"");
  Audio& audio = context.engine().Service<Audio>();
  const std::filesystem::path path = (root / name).lexically_normal();
  std::string key = "file:" + path.string();
  if (AudioClipRef cached = audio.FindClip(key)) return cached;
  std::ifstream in(path, std::ios::binary);
  if (!in) context.Fail("cannot read audio file \"" + name + "\"");
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string error;
  std::optional<AudioClip> clip = DecodeWav(bytes, error);
  if (!clip) context.Fail("audio file \"" + name + "\": " + error);
  clip->file = name;
  auto made = std::make_shared<const AudioClip>(std::move(*clip));
  audio.KeepClip(std::move(key), made);
  return made;
}

// The clips that recipe objects of scene data gave, by the object they were read from: a scene
// loaded again reads the same objects, and a copy of each tells whether it still says the same
// (an edited file is read into new ones).
class RecipesRead : public EngineService {
 public:
  AudioClipRef Find(const Json& value) const {
    const auto it = read_.find(&value);
    return it != read_.end() && it->second.value == value ? it->second.clip : nullptr;
  }
  void Keep(const Json& value, AudioClipRef clip) { read_.insert_or_assign(&value, Read{value, std::move(clip)}); }

 private:
  struct Read {
    Json value;
    AudioClipRef clip;
  };
  std::unordered_map<const Json*, Read> read_;
};

AudioClipRef MakeRecipe(const Json& value, LoadContext& context) {
  ClipRecipe recipe;
  LoadDescribedFields(DescriptionOf<ClipRecipe>(), &recipe, value, context, false);
  CheckRecipe(recipe, context);
  Audio& audio = context.engine().Service<Audio>();
  // Every field is in the key, so recipes that differ only in left-out defaults share a clip.
  std::string key = "recipe:" + DumpDescribedFields(DescriptionOf<ClipRecipe>(), &recipe).dump();
  if (AudioClipRef cached = audio.FindClip(key)) return cached;
  auto made = std::make_shared<const AudioClip>(DeferredRecipe(recipe));
  audio.KeepClip(std::move(key), made);
  return made;
}

AudioClipRef LoadRecipe(const Json& value, LoadContext& context) {
  Engine* engine = context.world().engine();
  if (!engine) return MakeRecipe(value, context);  // which reports the missing engine after any fault
  RecipesRead& read = engine->Service<RecipesRead>();
  if (AudioClipRef known = read.Find(value)) return known;
  AudioClipRef clip = MakeRecipe(value, context);
  read.Keep(value, clip);
  return clip;
}

}  // namespace

void FieldCodec<AudioClipRef>::Load(AudioClipRef& out, const Json& value, LoadContext& context) {
  if (value.is_null()) {
    out.reset();
  } else if (value.is_string()) {
    out = LoadFile(value.get<std::string>(), context);
  } else if (value.is_object()) {
    out = LoadRecipe(value, context);
  } else {
    context.Fail("expected a WAV file name, a recipe object or null, got " + JsonKindName(value));
  }
}

Json FieldCodec<AudioClipRef>::Dump(const AudioClipRef& clip) {
  if (!clip) return nullptr;
  if (clip->recipe) return DumpDescribedFields(DescriptionOf<ClipRecipe>(), &*clip->recipe);
  return clip->file;
}

}  // namespace rp
