#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"

namespace rp {

// Reads the bytes of a RIFF WAVE file holding 16-bit PCM, mono or stereo, at any rate. Chunks
// other than "fmt " and "data" are skipped. On bad input it returns nothing and sets `error`.
std::optional<AudioClip> DecodeWav(std::string_view bytes, std::string& error);

}  // namespace rp
