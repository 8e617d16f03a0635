#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/scene_io/field_codecs.h"

namespace rp {

// A clip in scene data: a WAV file name under the content folder, a recipe object
// ({"recipe": "tone", "frequency": 880, "seconds": 0.15, "decay": 8}), or null for none.
template <>
struct FieldCodec<AudioClipRef> {
  static std::string TypeName() { return "audio clip: a WAV file name or a recipe"; }
  static void Load(AudioClipRef& out, const Json& value, LoadContext& context);
  static Json Dump(const AudioClipRef& clip);
};

}  // namespace rp
