/*
 * Renders clips from recipes and measures the samples instead of comparing them with stored sound.
 * Counted zero crossings stand for frequency, the root mean square for loudness over a span, and
 * the peak for volume. With these measures the tests check tones, decay, chirps, note sequences,
 * noise and wave shapes against values worked out from the recipe.
 */
#include "platform/audio/clip_recipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace rp {
namespace {

// Rising zero crossings in the samples [from, to) seconds: the frequency times the span.
int Crossings(const AudioClip& clip, double from, double to) {
  const auto begin = static_cast<size_t>(from * clip.sampleRate);
  const auto end = std::min(clip.samples.size(), static_cast<size_t>(to * clip.sampleRate));
  int count = 0;
  // Starts one past the first sample, since each step looks back at the one before. A sine that
  // begins at 0 has no negative sample before its first rise, so that rise is not counted; hence
  // the tolerance of 1 in the tests.
  for (size_t i = begin + 1; i < end; ++i) count += clip.samples[i - 1] < 0.0f && clip.samples[i] >= 0.0f;
  return count;
}

// The span must hold at least one sample and lie inside the clip, as the end is not limited to the
// clip's size here.
float Rms(const AudioClip& clip, double from, double to) {
  const auto begin = static_cast<size_t>(from * clip.sampleRate);
  const auto end = static_cast<size_t>(to * clip.sampleRate);
  double sum = 0.0;
  for (size_t i = begin; i < end; ++i) sum += clip.samples[i] * clip.samples[i];
  return static_cast<float>(std::sqrt(sum / static_cast<double>(end - begin)));
}

float Peak(const AudioClip& clip) {
  float peak = 0.0f;
  for (float s : clip.samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// Fields not given here keep their defaults; the peaks of 0.8 expected below come from the default
// volume.
ClipRecipe Recipe(std::string kind, float hz, float seconds) {
  ClipRecipe r;
  r.recipe = std::move(kind);
  r.frequency = hz;
  r.seconds = seconds;
  return r;
}

TEST(ClipRecipe, ToneHasItsFrequencyLengthAndPeakAndStartsAndEndsSilent) {
  const AudioClip clip = RenderRecipe(Recipe("tone", 880.0f, 0.5f));
  EXPECT_EQ(clip.sampleRate, kRecipeSampleRate);
  EXPECT_EQ(clip.channels, 1);
  EXPECT_EQ(clip.frames(), 22050u);
  // 880 Hz for 0.5 s makes 440 cycles.
  EXPECT_NEAR(Crossings(clip, 0.0, 0.5), 440, 1);
  EXPECT_NEAR(Peak(clip), 0.8f, 0.01f);
  EXPECT_EQ(clip.samples.front(), 0.0f);
  EXPECT_NEAR(clip.samples.back(), 0.0f, 0.01f) << "a ramp at the end keeps the cut from clicking";
  ASSERT_TRUE(clip.recipe);
  EXPECT_EQ(clip.recipe->frequency, 880.0f);
}

TEST(ClipRecipe, DecayFadesTheSoundByItsRate) {
  ClipRecipe r = Recipe("tone", 500.0f, 1.0f);
  const AudioClip steady = RenderRecipe(r);
  r.decay = 4.0f;
  const AudioClip fading = RenderRecipe(r);
  EXPECT_NEAR(Rms(steady, 0.1, 0.2) / Rms(steady, 0.6, 0.7), 1.0f, 0.02f);
  // The two windows lie 0.5 s apart, so a decay of 4 per second makes the later one quieter by
  // exp(2), about 7.4 times.
  EXPECT_NEAR(Rms(fading, 0.1, 0.2) / Rms(fading, 0.6, 0.7), std::exp(4.0f * 0.5f), 0.1f);
}

TEST(ClipRecipe, ChirpGlidesFromItsFrequencyToTheOther) {
  ClipRecipe up = Recipe("chirp", 400.0f, 1.0f);
  up.toFrequency = 1600.0f;
  const AudioClip clip = RenderRecipe(up);
  // The pitch moves by equal ratios, 400 * 4^t Hz, and each window is judged by its middle: about
  // 43 cycles around 0.05 s and 149 around 0.95 s.
  EXPECT_NEAR(Crossings(clip, 0.0, 0.1), 400 * 0.1 * std::pow(4.0, 0.05), 2);
  EXPECT_NEAR(Crossings(clip, 0.9, 1.0), 400 * 0.1 * std::pow(4.0, 0.95), 3);
  ClipRecipe down = up;
  std::swap(down.frequency, down.toFrequency);
  const AudioClip falling = RenderRecipe(down);
  EXPECT_GT(Crossings(falling, 0.0, 0.1), 3 * Crossings(falling, 0.9, 1.0));
}

TEST(ClipRecipe, NotesPlayInTurnInEqualParts) {
  ClipRecipe r = Recipe("notes", 0.0f, 0.6f);
  r.notes = {500.0f, 1000.0f, 2000.0f};
  const AudioClip clip = RenderRecipe(r);
  // Three notes share 0.6 s, so each gets 0.2 s: 500 Hz gives 100 cycles, 1000 Hz 200 and 2000 Hz
  // 400.
  EXPECT_NEAR(Crossings(clip, 0.0, 0.2), 100, 1);
  EXPECT_NEAR(Crossings(clip, 0.2, 0.4), 200, 1);
  EXPECT_NEAR(Crossings(clip, 0.4, 0.6), 400, 1);
  EXPECT_NEAR(clip.samples[static_cast<size_t>(0.2 * kRecipeSampleRate)], 0.0f, 0.02f) << "each note starts on a ramp";
}

TEST(ClipRecipe, NoiseIsTheSameEveryTimePeaksAtItsVolumeAndIsDullerAtALowerFrequency) {
  const AudioClip bright = RenderRecipe(Recipe("noise", 8000.0f, 0.3f));
  EXPECT_EQ(bright.samples, RenderRecipe(Recipe("noise", 8000.0f, 0.3f)).samples);
  const AudioClip dull = RenderRecipe(Recipe("noise", 300.0f, 0.3f));
  EXPECT_FLOAT_EQ(Peak(bright), 0.8f);
  EXPECT_FLOAT_EQ(Peak(dull), 0.8f) << "filtering does not make the burst quieter";
  EXPECT_GT(Crossings(bright, 0.0, 0.3), 10 * Crossings(dull, 0.0, 0.3));
}

TEST(ClipRecipe, WavesShareTheFrequencyButNotTheShape) {
  ClipRecipe r = Recipe("tone", 441.0f, 0.2f);
  const AudioClip sine = RenderRecipe(r);
  for (const char* wave : {"square", "triangle", "saw"}) {
    r.wave = wave;
    const AudioClip shaped = RenderRecipe(r);
    EXPECT_NEAR(Crossings(shaped, 0.0, 0.2), Crossings(sine, 0.0, 0.2), 1) << wave;
    EXPECT_NEAR(Peak(shaped), 0.8f, 0.02f) << wave;
    // At a peak of 0.8 a sine has an RMS of about 0.57, a square 0.8, and a triangle or saw 0.46.
    // The window keeps away from the ramps at both ends.
    EXPECT_GT(std::abs(Rms(shaped, 0.05, 0.15) - Rms(sine, 0.05, 0.15)), 0.02f) << wave;
  }
  r.wave = "square";
  const AudioClip square = RenderRecipe(r);
  // The middle is far from the ramps, so the square stands at its full height there, whichever
  // sign it has.
  const size_t mid = square.frames() / 2;
  EXPECT_NEAR(std::abs(square.samples[mid]), 0.8f, 1e-5f);
}

}  // namespace
}  // namespace rp
