/*
 * Checks the mixer by pulling frames from it by hand, and the device handling by choosing SDL's
 * audio driver through the environment. Each test sets the driver before it builds the output,
 * because the output looks for its device while it is constructed. Source makes a clip with known
 * samples, Started and Stopped tell the output about it, and Pull returns the next mixed frames.
 */
#include "app/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <array>
#include <optional>
#include <string>

#include "platform/audio/audio_source.h"
#include "tests/support/code_scenes.h"

namespace rp {
namespace {

// Picks SDL's audio driver for one test and puts the old choice back afterwards.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    // Copied into a string at once, since the pointer from SDL_getenv need not outlive the change
    // on the next line.
    if (const char* old = SDL_getenv("SDL_AUDIODRIVER")) old_ = old;
    SDL_setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    // A variable that was not set before is removed again and not left as an empty string; the
    // optional tells the two cases apart.
    if (old_)
      SDL_setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

 private:
  std::optional<std::string> old_;
};

struct AudioOutputTest : ::testing::Test {
  Engine engine;
  // Built from the engine's log, so it has to be declared after the engine; it is then also
  // destroyed before it.
  testing::LogCapture log{engine.log()};

  // A mono clip at the device's rate whose frames count 0.1, 0.2, ...: mixed frames show where each voice is.
  AudioSource& Source(float volume, float pitch, bool loop, size_t frames = 4) {
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = SdlAudioOutput::kSampleRate;
    for (size_t i = 1; i <= frames; ++i) clip->samples.push_back(0.1f * static_cast<float>(i));
    auto& source = engine.CreateObject("Sound").AddComponent<AudioSource>();
    source.clip = clip;
    source.volume = volume;
    source.pitch = pitch;
    source.loop = loop;
    return source;
  }
  // The left channel of the next `n` frames (the mixer copies mono to both sides).
  template <size_t n>
  std::array<float, n> Pull(SdlAudioOutput& output) {
    // Left and right samples alternate, so n frames need 2n floats.
    std::array<float, n * 2> stereo{};
    // Mixing moves the voices on, so the next Pull continues where this one stopped.
    output.MixInto(stereo.data(), n);
    std::array<float, n> left{};
    for (size_t i = 0; i < n; ++i) {
      EXPECT_FLOAT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
      left[i] = stereo[2 * i];
    }
    return left;
  }
};

void ExpectNear(const std::array<float, 6>& got, const std::array<float, 6>& want) {
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5f) << "frame " << i;
}

TEST_F(AudioOutputTest, WithoutADeviceTheGamePlaysSilentAfterOneInfoLine) {
  AudioDriver driver("no-such-sound-driver");
  SdlAudioOutput output(engine.log(), false);
  EXPECT_FALSE(output.deviceOpen());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, LogLevel::Info);
  EXPECT_NE(log.lines[0].second.find("no sound device"), std::string::npos) << log.lines[0].second;
  AudioSource& source = Source(1.0f, 1.0f, false);
  // Nothing is expected of these two calls except that they return when there is no device.
  output.Started(source);
  output.Stopped(source);
}

// Without a device the mix can be pulled by hand: it shows what the callback would hear.
TEST_F(AudioOutputTest, SourcesAreMixedWithTheirVolumePitchAndLooping) {
  AudioDriver driver("no-such-sound-driver");
  SdlAudioOutput output(engine.log(), false);
  AudioSource& quiet = Source(0.5f, 1.0f, false);
  output.Started(quiet);
  // Half volume turns 0.1 to 0.4 into 0.05 to 0.2. The clip has four frames and does not loop, so
  // the last two are silent.
  ExpectNear(Pull<6>(output), {0.05f, 0.1f, 0.15f, 0.2f, 0, 0});

  // The first source has run out by now, so this one is heard alone. Pitch 2 reads positions 0 and
  // 2, and position 4 wraps round to 0.
  AudioSource& fast = Source(1.0f, 2.0f, true);
  output.Started(fast);
  ExpectNear(Pull<6>(output), {0.1f, 0.3f, 0.1f, 0.3f, 0.1f, 0.3f});  // every other frame, round and round
  output.Stopped(fast);
  ExpectNear(Pull<6>(output), {0, 0, 0, 0, 0, 0});
}

TEST_F(AudioOutputTest, StartingAPlayingSourceAgainRestartsItInsteadOfAddingAVoice) {
  AudioDriver driver("no-such-sound-driver");
  SdlAudioOutput output(engine.log(), false);
  AudioSource& source = Source(1.0f, 1.0f, false);
  output.Started(source);
  // Leaves the voice at its third sample. A restart then gives 0.1 first, while a second voice
  // beside the old one would give 0.3 + 0.1 = 0.4.
  Pull<2>(output);
  output.Started(source);
  ExpectNear(Pull<6>(output), {0.1f, 0.2f, 0.3f, 0.4f, 0, 0});
}

TEST_F(AudioOutputTest, MutedOpensNoDeviceAndMixesNothing) {
  // This driver can open a device, as the next test shows, so it is the muted flag that keeps it
  // shut.
  AudioDriver driver("dummy");
  SdlAudioOutput output(engine.log(), true);
  EXPECT_FALSE(output.deviceOpen());
  // Looping, so the silence cannot come from a clip that has ended.
  AudioSource& source = Source(1.0f, 1.0f, true);
  output.Started(source);
  ExpectNear(Pull<6>(output), {0, 0, 0, 0, 0, 0});
}

TEST_F(AudioOutputTest, ADeviceOpensPlaysAndClosesCleanly) {
  AudioDriver driver("dummy");
  {
    // The inner block destroys the output before the check on SDL's audio subsystem below.
    SdlAudioOutput output(engine.log(), false);
    ASSERT_TRUE(output.deviceOpen()) << SDL_GetError();
    EXPECT_TRUE(log.Contains(LogLevel::Info, "dummy"));
    AudioSource& source = Source(1.0f, 1.0f, true, 44100);
    output.Started(source);
    output.Stopped(source);
    // Still playing when the block ends, so the output is closed with a live voice.
    output.Started(source);
  }
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the output takes its audio subsystem down with it";
}

}  // namespace
}  // namespace rp
