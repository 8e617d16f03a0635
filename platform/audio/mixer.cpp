/*
 * Turns the started voices into output samples. Start replaces whatever plays under the same id
 * and fixes gain and step, so Mix only has to walk the clips: it clears the buffer, has MixVoice
 * add each voice through AddFrame, erases those that ran out and limits the sum last. Positions
 * persist between calls, so a sound carries on across buffers.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace rp {
namespace {

constexpr size_t kVoicesReserved = 32;

float ClipSample(const AudioClip& clip, size_t frame, int channel) {
  return clip.samples[frame * static_cast<size_t>(clip.channels) + static_cast<size_t>(channel)];
}

}  // namespace

float PlaybackRate(float pitch) { return std::max(pitch, kSlowestPitch); }

Mixer::Mixer(int sampleRate, int channels) : sampleRate_(sampleRate), channels_(channels) {
  voices_.reserve(kVoicesReserved);
}

void Mixer::Start(uint64_t id, VoiceSettings s) {
  Stop(id);
  // Stop has already run, so starting without a clip just silences the id. An empty clip must not
  // get in: MixVoice would wrap its position by a length of zero.
  if (!s.clip || s.clip->frames() == 0) return;
  // A 22050 Hz clip at pitch 2 on a 44100 Hz device steps 2 * 22050 / 44100 = 1 clip frame per
  // output frame.
  const double step = static_cast<double>(PlaybackRate(s.pitch)) * s.clip->sampleRate / sampleRate_;
  voices_.push_back({id, std::move(s.clip), std::clamp(s.volume, 0.0f, 1.0f), step, s.loop, 0.0});
}

void Mixer::Stop(uint64_t id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool Mixer::IsPlaying(uint64_t id) const {
  return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void Mixer::Mix(float* out, size_t frames) {
  const size_t count = frames * static_cast<size_t>(channels_);
  std::fill(out, out + count, 0.0f);
  std::erase_if(voices_, [&](Voice& v) { return !MixVoice(v, out, frames); });
  for (size_t i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

// False once the voice has played to its end.
bool Mixer::MixVoice(Voice& voice, float* out, size_t frames) const {
  const auto length = static_cast<double>(voice.clip->frames());
  for (size_t f = 0; f < frames; ++f) {
    if (voice.position >= length) {
      if (!voice.loop) return false;
      // Keeps the overshoot so that loops stay in time: with 100 frames, position 100.5 goes on at
      // 0.5.
      voice.position = std::fmod(voice.position, length);
    }
    AddFrame(voice, out + f * static_cast<size_t>(channels_));
    voice.position += voice.step;
  }
  return voice.loop || voice.position < length;
}

// Adds the clip at the voice's position, read between two frames; mono clips go to every
// channel, stereo clips are averaged for a mono device.
void Mixer::AddFrame(const Voice& voice, float* frame) const {
  const AudioClip& clip = *voice.clip;
  const size_t length = clip.frames();
  const auto first = static_cast<size_t>(voice.position);
  // The last frame has no right neighbour: a loop blends towards frame 0, a one-shot holds its
  // last value.
  const size_t second = first + 1 < length ? first + 1 : (voice.loop ? 0 : first);
  const auto blend = static_cast<float>(voice.position - static_cast<double>(first));
  auto at = [&](int channel) {
    const float a = ClipSample(clip, first, channel);
    return (a + (ClipSample(clip, second, channel) - a) * blend) * voice.gain;
  };
  for (int c = 0; c < channels_; ++c) {
    if (clip.channels == 1) {
      frame[c] += at(0);
    } else if (channels_ == 2) {
      frame[c] += at(c);
    } else {
      frame[c] += 0.5f * (at(0) + at(1));
    }
  }
}

}  // namespace rp
