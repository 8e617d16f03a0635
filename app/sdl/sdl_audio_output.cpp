/*
 * Plays sources through an SDL device whose callback pulls sound from one mixer. Started and
 * Stopped change the mixer's voices from the game's side, while SDL runs the callback on its own
 * thread, so both take the device lock first. When muted or without a device, device_ stays 0: the
 * lock does nothing and no callback runs.
 */
#include "app/sdl/sdl_audio_output.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/audio/audio_source.h"

namespace rp {
namespace {

// Index 3 with generation 2 becomes 0x300000002, so handles that differ only in generation get
// different ids.
uint64_t VoiceId(const AudioSource& source) {
  const Handle handle = source.handle();
  return (static_cast<uint64_t>(handle.index) << 32) | handle.generation;
}

// Holds the device's lock, so the callback never sees the voices half changed.
class DeviceLock {
 public:
  explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
    if (device_ != 0) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

 private:
  SDL_AudioDeviceID device_;
};

}  // namespace

SdlAudioOutput::SdlAudioOutput(Log& log, bool mute) : mute_(mute) {
  if (mute_) return;
  if (!OpenDevice(log)) log.Info(std::string("no sound device (") + SDL_GetError() + "); playing silent");
}

bool SdlAudioOutput::OpenDevice(Log& log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = kChannels;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants, so the mixer's format holds.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  log.Info(std::string("sound on ") + SDL_GetCurrentAudioDriver());
  // SDL opens a device paused; the callback starts running only here.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

// The device is closed before the members are destroyed, so the callback cannot reach a mixer that
// is gone.
SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioOutput::Callback(void* self, Uint8* stream, int bytes) {
  // A stereo float frame takes 8 bytes, so a buffer of 8192 bytes asks for 1024 frames.
  const size_t frames = static_cast<size_t>(bytes) / (sizeof(float) * kChannels);
  static_cast<SdlAudioOutput*>(self)->mixer_.Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioOutput::Started(const AudioSource& source) {
  if (mute_ || !source.clip) return;
  DeviceLock lock(device_);
  mixer_.Start(VoiceId(source), {source.clip, source.volume, source.pitch, source.loop});
}

void SdlAudioOutput::Stopped(const AudioSource& source) {
  DeviceLock lock(device_);
  mixer_.Stop(VoiceId(source));
}

}  // namespace rp
