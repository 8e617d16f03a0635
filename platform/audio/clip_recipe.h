#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/scene_io/field_codecs.h"

namespace rp {

struct AudioClip;

// A short sound described in scene data instead of a file: a tone, a pitch glide, a noise burst or
// a run of notes, rendered once, when it is first played.
struct ClipRecipe {
  std::string recipe;         // "tone", "chirp", "noise" or "notes"
  std::string wave = "sine";  // "sine", "square", "triangle" or "saw"; noise has none
  float frequency = 440.0f;   // Hz: the tone, the glide's start, the noise's brightness
  float toFrequency = 0.0f;   // Hz: where a chirp glides to
  std::vector<float> notes;   // Hz, played one after another in equal parts of `seconds`
  float seconds = 0.2f;
  float decay = 0.0f;   // fades as e^(-decay * t), t from the start of each note
  float volume = 0.8f;  // peak level, 0..1

  static void Describe(Describer<ClipRecipe>& d);
};

inline constexpr int kRecipeSampleRate = 44100;

// Fails through `context`, naming the field, when the recipe cannot be rendered.
void CheckRecipe(const ClipRecipe& recipe, LoadContext& context);
// Mono samples at kRecipeSampleRate; the recipe must have passed CheckRecipe.
AudioClip RenderRecipe(const ClipRecipe& recipe);
// The clip RenderRecipe would make, with its samples left to AudioClip::Prepare.
AudioClip DeferredRecipe(const ClipRecipe& recipe);
size_t RecipeFrames(const ClipRecipe& recipe);

}  // namespace rp
