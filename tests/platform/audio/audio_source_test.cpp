/*
 * Plays clips through an audio source and checks two views of the result: the calls recorded at
 * the output, and whether the source and the audio service still count it as playing. Clip lengths
 * are short and known, so running a few frames places each check before or after the clip's end.
 * The last group turns a looping source off in several ways and expects the same recorded stop
 * from each.
 */
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/audio.h"
#include "tests/support/recording_audio.h"

namespace rp {
namespace {

using testing::AudioCall;
using testing::ConstantClip;

// A source on its own object, its output recorded. Clips run at 1000 frames a second, so 100
// frames last 0.1 s: six frames of 1/60 s.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    // Recording is set up before any test body can call Play, so calls holds every start and stop
    // from the first on.
    testing::RecordAudio(engine, calls);
    source.clip = ConstantClip(100);
    source.label = "Beep";
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
  }

  Engine engine;
  std::vector<AudioCall> calls;
  SceneObject& object = engine.CreateObject("Speaker");
  AudioSource& source = object.AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, PlayTellsTheOutputWithTheSourcesValuesAndEndsWithItsClip) {
  source.volume = 0.4f;
  source.pitch = 1.2f;
  source.outputGroup = "SFX";
  source.Play();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].started);
  EXPECT_EQ(calls[0].label, "Beep");
  EXPECT_EQ(calls[0].volume, 0.4f);
  EXPECT_EQ(calls[0].pitch, 1.2f);
  EXPECT_EQ(calls[0].outputGroup, "SFX");
  EXPECT_TRUE(source.isPlaying());
  Frames(4);  // 0.067 s of the clip's 0.083 s at this pitch
  EXPECT_TRUE(source.isPlaying());
  // Six frames are 0.1 s, past the 0.083 s that 0.1 s of clip lasts at pitch 1.2.
  Frames(2);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(engine.Service<Audio>().playingCount(), 0u);
  EXPECT_EQ(calls.size(), 1u) << "a clip that ends by itself needs no stop";
}

TEST_F(AudioSourceTest, PitchSetsHowLongTheClipLastsAndTimeScaleDoesNot) {
  engine.time().SetTimeScale(0.0f);
  source.pitch = 2.0f;
  source.Play();
  // At pitch 2 the clip lasts 0.05 s: two frames (0.033 s) fall short of it and four (0.067 s) are
  // past it.
  Frames(2);
  EXPECT_TRUE(source.isPlaying());
  Frames(2);
  EXPECT_FALSE(source.isPlaying()) << "0.05 s of real time has passed though the game is paused";
  source.pitch = 0.5f;
  source.Play();
  // At pitch 0.5 the clip lasts 0.2 s, or 12 frames. Checking after 11 and 13 stays clear of the
  // boundary, where rounding could decide.
  Frames(11);
  EXPECT_TRUE(source.isPlaying());
  Frames(2);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayingAgainRestartsTheSameSourceAndALoopNeverEnds) {
  source.Play();
  Frames(4);
  source.Play();
  EXPECT_EQ(engine.Service<Audio>().playingCount(), 1u);
  // Eight frames since the first Play would be past the clip's end, but only four have run since
  // the second.
  Frames(4);
  EXPECT_TRUE(source.isPlaying()) << "the restart began the clip again";
  Frames(3);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(calls.size(), 2u);

  source.loop = true;
  source.Play();
  // Five seconds, fifty times the clip's length.
  Frames(300);
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopIsReportedOnlyForAPlayingSource) {
  source.Stop();
  EXPECT_TRUE(calls.empty());
  source.Play();
  source.Stop();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].started);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(engine.Service<Audio>().playingCount(), 0u);
}

TEST_F(AudioSourceTest, WithoutAClipOrWhileOffNothingPlays) {
  // Each obstacle is lifted before the next is set up, so one reason at a time keeps the source
  // silent. Lifting it must not start the refused Play later either.
  source.SetEnabled(false);
  source.Play();
  source.SetEnabled(true);
  object.SetActive(false);
  source.Play();
  object.SetActive(true);
  source.clip = nullptr;
  source.Play();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(source.isPlaying());
}

struct Silencing {
  const char* how;
  std::function<void(Engine&, SceneObject&, AudioSource&)> act;
};

class AudioSourceStops : public AudioSourceTest, public ::testing::WithParamInterface<Silencing> {};

TEST_P(AudioSourceStops, WhenTurnedOffOrRemovedWhilePlaying) {
  // A looping clip cannot end by itself, so the stop recorded below has to come from the action.
  source.loop = true;
  source.Play();
  GetParam().act(engine, object, source);
  Frames(1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].started);
  // Only the address is compared, as the source may no longer exist once its object is removed.
  EXPECT_EQ(calls[1].source, &source);
  EXPECT_EQ(engine.Service<Audio>().playingCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AudioSourceStops,
    ::testing::Values(Silencing{"disabled", [](Engine&, SceneObject&, AudioSource& s) { s.SetEnabled(false); }},
                      Silencing{"deactivated", [](Engine&, SceneObject& o, AudioSource&) { o.SetActive(false); }},
                      Silencing{"parent_deactivated",
                                [](Engine& e, SceneObject& o, AudioSource&) {
                                  SceneObject& parent = e.CreateObject("Parent");
                                  // The object's own active flag is left alone; the stop must come
                                  // from its parent going inactive.
                                  o.transform().SetParent(&parent.transform(), false);
                                  parent.SetActive(false);
                                }},
                      Silencing{"removed", [](Engine& e, SceneObject& o, AudioSource&) { e.Remove(o); }}),
    [](const auto& info) { return std::string(info.param.how); });

}  // namespace
}  // namespace rp
