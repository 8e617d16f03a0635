#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/clip_recipe.h"

namespace rp {

// A sound ready to play: float samples in -1..1, interleaved when stereo. Made once from a WAV file
// or a recipe and shared by every source that plays it. A recipe named in scene data is rendered
// when it is first played (Prepare), so loading a scene does not wait for its sounds.
struct AudioClip {
  std::string file;                  // content-relative name of a WAV clip; empty for a recipe
  std::optional<ClipRecipe> recipe;  // the recipe a rendered clip came from
  int sampleRate = 44100;
  int channels = 1;
  mutable std::vector<float> samples;
  mutable bool awaitingRender = false;  // a recipe clip whose samples are not made yet

  // Renders the samples of a clip still awaiting them; on the game's thread, before it is mixed.
  void Prepare() const;
  size_t frames() const {
    if (awaitingRender && recipe) return RecipeFrames(*recipe);
    return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
  }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace rp
