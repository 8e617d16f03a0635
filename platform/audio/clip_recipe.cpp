/*
 * Turns a small description of a sound into mono samples. CheckRecipe must pass before rendering,
 * which divides by the length, the number of notes and a chirp's start frequency. DeferredRecipe
 * wraps the recipe in a clip without samples, and Prepare fills them in later through RenderNoise
 * or RenderPitched. Both renderers shape the level with Envelope.
 */
#include "platform/audio/clip_recipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/audio/audio_clip.h"

namespace rp {
namespace {

constexpr float kMinHz = 20.0f;
constexpr float kMaxHz = 20000.0f;
constexpr float kMaxSeconds = 10.0f;
// Short ramps at both ends of every note, so a cut waveform does not click.
constexpr float kAttackSeconds = 0.003f;
constexpr float kReleaseSeconds = 0.005f;

bool IsOneOf(const std::string& value, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

void CheckHz(float hz, std::string_view field, LoadContext& context) {
  LoadContext::Step step(context, field);
  if (hz < kMinHz || hz > kMaxHz) context.Fail("expected a frequency from 20 to 20000 Hz");
}

void CheckKindFields(const ClipRecipe& r, LoadContext& context) {
  if (r.recipe == "notes") {
    LoadContext::Step step(context, "notes");
    if (r.notes.empty()) context.Fail("a notes recipe needs at least one note");
    for (size_t i = 0; i < r.notes.size(); ++i) {
      LoadContext::Step note(context, i);
      if (r.notes[i] < kMinHz || r.notes[i] > kMaxHz) context.Fail("expected a frequency from 20 to 20000 Hz");
    }
    return;
  }
  // Tone, chirp and noise all read frequency, while a notes recipe has returned above because it
  // does not use it.
  CheckHz(r.frequency, "frequency", context);
  if (r.recipe == "chirp") CheckHz(r.toFrequency, "toFrequency", context);
}

// Takes the phase in cycles and keeps only its fraction. Phase 3.25 gives p = 0.25, where the sine
// and square are at 1, the triangle at 0 and the saw at -0.5.
float Wave(std::string_view shape, double phase) {
  const double p = phase - std::floor(phase);
  if (shape == "square") return p < 0.5 ? 1.0f : -1.0f;
  if (shape == "triangle") return static_cast<float>(4.0 * std::abs(p - 0.5) - 1.0);
  if (shape == "saw") return static_cast<float>(2.0 * p - 1.0);
  return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
}

float Envelope(const ClipRecipe& r, double t, double length) {
  // The smallest of the three terms wins: 1.5 ms into a note the level is 0.5, and 2.5 ms before
  // its end it is 0.5 again. A note shorter than the two ramps together, 8 ms, never reaches full
  // level.
  const double ramp = std::min({1.0, t / kAttackSeconds, (length - t) / kReleaseSeconds});
  return static_cast<float>(std::max(ramp, 0.0) * std::exp(-r.decay * t));
}

// Frequency at `t` seconds into the clip; chirps glide evenly in musical steps.
double FrequencyAt(const ClipRecipe& r, double t, size_t& note) {
  // A chirp from 200 to 800 Hz passes 400 Hz halfway, one octave in each half.
  if (r.recipe == "chirp") return r.frequency * std::pow(r.toFrequency / r.frequency, t / r.seconds);
  if (r.recipe != "notes") return r.frequency;
  // With 3 notes in 0.6 s, t = 0.25 gives 1.25 and so note 1. The upper limit keeps rounding at
  // the very end from indexing past the last note.
  note = std::min(r.notes.size() - 1, static_cast<size_t>(t / r.seconds * static_cast<double>(r.notes.size())));
  return r.notes[note];
}

void RenderPitched(const ClipRecipe& r, std::vector<float>& out) {
  const double noteLength = r.recipe == "notes" ? r.seconds / static_cast<double>(r.notes.size()) : r.seconds;
  // Phase is summed sample by sample instead of computed from t, so the waveform has no jump where
  // the frequency changes.
  double phase = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRecipeSampleRate;
    size_t note = 0;
    const double hz = FrequencyAt(r, t, note);
    // Ramps and decay start afresh with each note; for a tone or chirp, note stays 0 and this is
    // simply t.
    const double sinceNote = t - static_cast<double>(note) * noteLength;
    out[i] = r.volume * Envelope(r, sinceNote, noteLength) * Wave(r.wave, phase);
    phase += hz / kRecipeSampleRate;
  }
}

// White noise through two one-pole low-passes: a lower frequency gives a duller burst. Filtering
// takes level away, so the burst is scaled back to peak at the recipe's volume. The seed is fixed
// so a recipe always renders the same samples.
void RenderNoise(const ClipRecipe& r, std::vector<float>& out) {
  const double smoothing = 1.0 - std::exp(-2.0 * std::numbers::pi * r.frequency / kRecipeSampleRate);
  // The state must not start at 0, since shifts and xors would then give 0 for ever.
  uint32_t state = 0x9e3779b9u;
  double once = 0.0;
  double twice = 0.0;
  for (size_t i = 0; i < out.size(); ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    // Maps the 32-bit range onto -1..1: 0 gives -1 and 4294967295 gives 1.
    const double white = static_cast<double>(state) / 2147483647.5 - 1.0;
    once += smoothing * (white - once);
    twice += smoothing * (once - twice);
    const double t = static_cast<double>(i) / kRecipeSampleRate;
    out[i] = static_cast<float>(Envelope(r, t, r.seconds) * twice);
  }
  // The peak is measured after the envelope, so fading is included: a peak of 0.2 at volume 0.5
  // scales every sample by 2.5. A silent buffer is left alone to avoid dividing by 0.
  float peak = 0.0f;
  for (float s : out) peak = std::max(peak, std::abs(s));
  if (peak > 0.0f) {
    for (float& s : out) s *= r.volume / peak;
  }
}

}  // namespace

void ClipRecipe::Describe(Describer<ClipRecipe>& d) {
  d.Doc("A sound rendered from a description.")
      .Field("recipe", &ClipRecipe::recipe, "tone, chirp, noise or notes")
      .Field("wave", &ClipRecipe::wave, "sine, square, triangle or saw")
      .Field("frequency", &ClipRecipe::frequency, "Hz: the tone, the chirp's start, the noise's brightness")
      .Field("toFrequency", &ClipRecipe::toFrequency, "Hz: the chirp's end")
      .Field("notes", &ClipRecipe::notes, "Hz of each note, in equal parts of the length")
      .Field("seconds", &ClipRecipe::seconds, "length")
      .Field("decay", &ClipRecipe::decay, "fade rate per second")
      .Field("volume", &ClipRecipe::volume, "peak level, 0..1");
}

void CheckRecipe(const ClipRecipe& r, LoadContext& context) {
  if (r.recipe.empty()) context.Fail("a recipe needs \"recipe\": tone, chirp, noise or notes");
  {
    LoadContext::Step step(context, "recipe");
    if (!IsOneOf(r.recipe, {"tone", "chirp", "noise", "notes"})) {
      context.Fail("unknown recipe \"" + r.recipe + "\": use tone, chirp, noise or notes");
    }
  }
  {
    LoadContext::Step step(context, "wave");
    if (!IsOneOf(r.wave, {"sine", "square", "triangle", "saw"})) {
      context.Fail("unknown wave \"" + r.wave + "\": use sine, square, triangle or saw");
    }
  }
  {
    LoadContext::Step step(context, "seconds");
    // Written as a negated range so that a NaN, which fails every comparison, is refused too.
    if (!(r.seconds > 0.0f && r.seconds <= kMaxSeconds))
      context.Fail("expected a length above 0 and at most 10 seconds");
  }
  {
    LoadContext::Step step(context, "decay");
    if (r.decay < 0.0f) context.Fail("expected a decay of 0 or more");
  }
  {
    LoadContext::Step step(context, "volume");
    if (r.volume < 0.0f || r.volume > 1.0f) context.Fail("expected a volume from 0 to 1");
  }
  // Comes last because it branches on the kind of recipe, which has to be a known one by then.
  CheckKindFields(r, context);
}

size_t RecipeFrames(const ClipRecipe& recipe) {
  // Also used by AudioClip::frames before rendering, so a clip's length is the same before and
  // after its samples exist.
  return static_cast<size_t>(std::lround(recipe.seconds * kRecipeSampleRate));
}

AudioClip DeferredRecipe(const ClipRecipe& recipe) {
  AudioClip clip;
  clip.recipe = recipe;
  clip.sampleRate = kRecipeSampleRate;
  clip.channels = 1;
  clip.awaitingRender = true;
  return clip;
}

AudioClip RenderRecipe(const ClipRecipe& recipe) {
  AudioClip clip = DeferredRecipe(recipe);
  clip.Prepare();
  return clip;
}

void AudioClip::Prepare() const {
  // A WAV clip or one already rendered returns here, so repeated calls cost nothing. The samples
  // are mutable, which lets a shared const clip be filled in place.
  if (!awaitingRender || !recipe) return;
  awaitingRender = false;
  samples.resize(RecipeFrames(*recipe));
  if (recipe->recipe == "noise") {
    RenderNoise(*recipe, samples);
  } else {
    RenderPitched(*recipe, samples);
  }
}

}  // namespace rp
