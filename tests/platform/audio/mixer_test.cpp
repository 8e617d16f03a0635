/*
 * Feeds short clips with known samples into a mixer and compares the mixed output with values
 * worked out by hand. A voice is started under a number with its clip, volume, pitch and loop
 * flag, and each call to mix moves the voices on by the requested frames. Most mixers here run at
 * 1000 frames a second with one channel, so an output frame matches a clip frame at pitch 1. The
 * tests cover volume, rate, interpolation, looping, buffer sizes, voice lifetime and channel
 * layouts.
 */
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/recording_audio.h"

namespace rp {
namespace {

using testing::ConstantClip;

// With two channels the samples are interleaved, left and right in turn.
AudioClipRef Clip(std::vector<float> samples, int rate = 1000, int channels = 1) {
  auto clip = std::make_shared<AudioClip>();
  clip->sampleRate = rate;
  clip->channels = channels;
  clip->samples = std::move(samples);
  return clip;
}

// The channel count must be the mixer's own: Mix is told only the number of frames, while the
// buffer has to hold frames * channels samples.
std::vector<float> Mixed(Mixer& mixer, size_t frames, int channels = 1) {
  std::vector<float> out(frames * static_cast<size_t>(channels), 9.0f);  // stale data must be overwritten
  mixer.Mix(out.data(), frames);
  return out;
}

// Counts samples that are not exactly 0, which equals frames for mono output of a constant clip.
size_t SoundingFrames(const std::vector<float>& out) {
  size_t n = 0;
  for (float s : out) n += s != 0.0f;
  return n;
}

void ExpectSamples(const std::vector<float>& out, const std::vector<float>& expected) {
  // Stops here on a size mismatch, so the loop does not index past the shorter vector.
  ASSERT_EQ(out.size(), expected.size());
  for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << "sample " << i;
}

TEST(Mixer, VolumeScalesEachVoiceWithinZeroToOneAndVoicesAddUpToAHeldSum) {
  struct Case {
    float volume;
    float expected;
  };
  // The clip's level is 0.5. A volume of 3 counts as 1 and one of -1 as 0, so neither amplifies
  // nor inverts.
  for (Case c : {Case{0.5f, 0.25f}, Case{1.0f, 0.5f}, Case{3.0f, 0.5f}, Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}}) {
    Mixer mixer(1000, 1);
    mixer.Start(1, {ConstantClip(10), c.volume, 1.0f, false});
    EXPECT_FLOAT_EQ(Mixed(mixer, 1)[0], c.expected) << "volume " << c.volume;
  }
  Mixer mixer(1000, 1);
  mixer.Start(1, {ConstantClip(10, 0.3f), 1.0f, 1.0f, false});
  mixer.Start(2, {ConstantClip(10, -0.1f), 1.0f, 1.0f, false});
  EXPECT_FLOAT_EQ(Mixed(mixer, 1)[0], 0.2f);
  mixer.Start(3, {ConstantClip(10, 0.9f), 1.0f, 1.0f, false});
  EXPECT_FLOAT_EQ(Mixed(mixer, 1)[0], 1.0f) << "a sum past full scale is held at it";
  // Voices 1 and 3 are replaced while voice 2 still adds -0.1, so the raw sum is -1.9 and is held
  // at -1.
  mixer.Start(1, {ConstantClip(10, -0.9f), 1.0f, 1.0f, false});
  mixer.Start(3, {ConstantClip(10, -0.9f), 1.0f, 1.0f, false});
  EXPECT_FLOAT_EQ(Mixed(mixer, 1)[0], -1.0f);
}

TEST(Mixer, PitchIsThePlaybackRateAfterTheClipsOwnRate) {
  struct Case {
    float pitch;
    int clipRate;
    size_t frames;  // at the mixer's 1000 frames a second, for a clip of 100 frames
  };
  // Expected frames are 100 * 1000 / (clipRate * pitch); pitch 2 at 2000 gives 25. The negative
  // pitch is the exception: it sounds for all 400 frames.
  for (Case c : {Case{1.0f, 1000, 100}, Case{2.0f, 1000, 50}, Case{0.5f, 1000, 200}, Case{1.0f, 500, 200},
                 Case{2.0f, 2000, 25}, Case{-1.0f, 1000, 400}}) {
    Mixer mixer(1000, 1);
    mixer.Start(7, {ConstantClip(100, 0.5f, c.clipRate), 1.0f, c.pitch, false});
    EXPECT_EQ(SoundingFrames(Mixed(mixer, 400)), c.frames) << "pitch " << c.pitch << " at " << c.clipRate;
    EXPECT_EQ(mixer.IsPlaying(7), c.pitch < 0.0f) << "a stalled rate still crawls at the slowest pitch";
  }
}

TEST(Mixer, ReadsBetweenSamplesWhenSlowedDown) {
  Mixer mixer(1000, 1);
  mixer.Start(1, {Clip({0.0f, 0.2f, 0.4f}), 1.0f, 0.5f, false});
  // The read position moves by 0.5 a frame. At 2.5 there is no next sample to blend with, so the
  // last one is held; at 3 the clip is over.
  ExpectSamples(Mixed(mixer, 7), {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.0f});
  EXPECT_FALSE(mixer.IsPlaying(1));
}

TEST(Mixer, LoopingWrapsAroundAndBlendsTheSeamIntoTheStart) {
  Mixer mixer(1000, 1);
  mixer.Start(1, {Clip({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f, 1.0f, true});
  ExpectSamples(Mixed(mixer, 10), {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f});
  mixer.Start(1, {Clip({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f, 0.5f, true});
  // At position 3.5 the last sample blends with the first: (0.4 + 0.1) / 2 = 0.25.
  ExpectSamples(Mixed(mixer, 9), {0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f, 0.25f, 0.1f});
  mixer.Start(1, {Clip({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f, 1.5f, true});
  // Positions are 0, 1.5, 3 and 4.5. The last wraps to 0.5, not to 0, so the fraction survives the
  // seam: (0.1 + 0.2) / 2 = 0.15.
  ExpectSamples(Mixed(mixer, 4), {0.1f, 0.25f, 0.4f, 0.15f});
  Mixed(mixer, 100000);
  EXPECT_TRUE(mixer.IsPlaying(1));
}

TEST(Mixer, BufferSizesDoNotChangeTheSound) {
  auto ramp = Clip({0.1f, -0.3f, 0.5f, 0.2f, -0.6f, 0.0f, 0.7f, 0.3f, -0.2f, 0.4f, 0.6f});
  Mixer whole(1000, 1);
  Mixer pieces(1000, 1);
  for (Mixer* m : {&whole, &pieces}) {
    m->Start(1, {ramp, 0.8f, 0.7f, false});
    m->Start(2, {ramp, 0.5f, 1.3f, true});
  }
  const std::vector<float> expected = Mixed(whole, 60);
  std::vector<float> joined;
  // The sizes add up to the 60 frames of the single mix. The voice at pitch 0.7 ends after 16
  // frames, inside the piece of 13, so an end in mid-buffer is covered.
  for (size_t size : {1u, 7u, 13u, 2u, 37u}) {
    const std::vector<float> part = Mixed(pieces, size);
    joined.insert(joined.end(), part.begin(), part.end());
  }
  ExpectSamples(joined, expected);
}

TEST(Mixer, VoicesEndAtTheirClipsEndAndCanBeStoppedOrRestarted) {
  Mixer mixer(1000, 1);
  mixer.Start(1, {ConstantClip(5), 1.0f, 1.0f, false});
  mixer.Start(2, {ConstantClip(50), 1.0f, 1.0f, false});
  mixer.Start(3, {ConstantClip(50), 1.0f, 1.0f, true});
  Mixed(mixer, 5);
  EXPECT_FALSE(mixer.IsPlaying(1)) << "dropped as soon as its last frame was mixed";
  EXPECT_EQ(mixer.voiceCount(), 2u);
  mixer.Stop(3);
  EXPECT_FALSE(mixer.IsPlaying(3));
  mixer.Start(2, {ConstantClip(50), 1.0f, 1.0f, false});
  EXPECT_EQ(mixer.voiceCount(), 1u) << "a restart reuses the voice";
  EXPECT_EQ(SoundingFrames(Mixed(mixer, 100)), 50u) << "and begins the clip again";
  // With no clip or an empty one no voice is made, even when looping. Voice 2 ended in the mix
  // above, so the count is 0.
  mixer.Start(4, {nullptr, 1.0f, 1.0f, false});
  mixer.Start(5, {Clip({}), 1.0f, 1.0f, true});
  EXPECT_EQ(mixer.voiceCount(), 0u);
  ExpectSamples(Mixed(mixer, 3), {0.0f, 0.0f, 0.0f});
}

TEST(Mixer, MonoGoesToBothSidesAndStereoIsAveragedForAMonoDevice) {
  Mixer stereo(1000, 2);
  stereo.Start(1, {Clip({0.2f, 0.4f}), 1.0f, 1.0f, false});
  stereo.Start(2, {Clip({0.1f, -0.1f, 0.3f, -0.3f}, 1000, 2), 1.0f, 1.0f, false});
  // The mono voice adds the same value to both sides: 0.2 + 0.1 on the left and 0.2 - 0.1 on the
  // right in the first frame.
  ExpectSamples(Mixed(stereo, 2, 2), {0.3f, 0.1f, 0.7f, 0.1f});
  Mixer mono(1000, 1);
  mono.Start(1, {Clip({0.1f, -0.3f, 0.6f, 0.2f}, 1000, 2), 1.0f, 1.0f, false});
  // Each pair is averaged: (0.1 - 0.3) / 2 = -0.1 and (0.6 + 0.2) / 2 = 0.4.
  ExpectSamples(Mixed(mono, 2), {-0.1f, 0.4f});
}

}  // namespace
}  // namespace rp
