/*
 * Decodes WAV bytes held in memory into float samples. DecodeWav checks the 12-byte header, then
 * walks the chunks in file order, each an 8-byte header followed by its body. The format has to be
 * known before the data chunk is reached, since it decides how the samples are checked and
 * labelled, and the first data chunk ends the walk. Failures return nothing and leave a message in
 * `error`.
 */
#include "platform/audio/wav_file.h"

#include <cstdint>

namespace rp {
namespace {

constexpr uint16_t kPcmFormat = 1;
constexpr uint32_t kMaxSampleRate = 384000;

// Little-endian. Going through uint8_t keeps bytes above 127 from sign-extending into the higher
// ones; the caller makes sure that four bytes are there.
uint32_t ReadU32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
         uint32_t(uint8_t(b[at + 3])) << 24;
}

uint16_t ReadU16(std::string_view b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t bits = 0;
};

std::string CheckFormat(const Format& f) {
  if (f.tag != kPcmFormat) return "format " + std::to_string(f.tag) + " is not plain PCM";
  if (f.bits != 16) return std::to_string(f.bits) + "-bit samples; only 16-bit PCM is read";
  if (f.channels != 1 && f.channels != 2) return std::to_string(f.channels) + " channels; only mono or stereo is read";
  if (f.sampleRate == 0 || f.sampleRate > kMaxSampleRate)
    return "sample rate " + std::to_string(f.sampleRate) + " is out of range";
  return {};
}

AudioClip Samples(const Format& f, std::string_view data) {
  AudioClip clip;
  clip.sampleRate = static_cast<int>(f.sampleRate);
  clip.channels = f.channels;
  clip.samples.resize(data.size() / 2);
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    // The int16_t cast brings the sign back: bytes 00 80 read as 0x8000, become -32768 and give
    // exactly -1.0.
    clip.samples[i] = static_cast<float>(static_cast<int16_t>(ReadU16(data, 2 * i))) / 32768.0f;
  }
  return clip;
}

}  // namespace

std::optional<AudioClip> DecodeWav(std::string_view bytes, std::string& error) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    error = "not a WAV file (no RIFF WAVE header)";
    return std::nullopt;
  }
  std::optional<Format> format;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = ReadU32(bytes, at + 4);
    at += 8;
    // `at` is never past the end here, so the subtraction cannot wrap, while at + size could where
    // size_t has 32 bits.
    if (size > bytes.size() - at) {
      error = "truncated: chunk \"" + std::string(id) + "\" says " + std::to_string(size) + " bytes, " +
              std::to_string(bytes.size() - at) + " are left";
      return std::nullopt;
    }
    const std::string_view body = bytes.substr(at, size);
    if (id == "fmt ") {
      // The last field read, bits, ends at byte 16; longer format chunks pass and their extra
      // bytes are ignored.
      if (size < 16) {
        error = "the fmt chunk is too short";
        return std::nullopt;
      }
      format = Format{ReadU16(body, 0), ReadU16(body, 2), ReadU32(body, 4), ReadU16(body, 14)};
      if (error = CheckFormat(*format); !error.empty()) return std::nullopt;
    } else if (id == "data") {
      if (!format) {
        error = "the data chunk comes before the fmt chunk";
        return std::nullopt;
      }
      if (size == 0) {
        error = "the data chunk holds no samples";
        return std::nullopt;
      }
      // CheckFormat has left 1 or 2 channels, so the divisor is 2 or 4: 10 bytes are five mono
      // frames but no whole number of stereo ones.
      if (size % (2u * format->channels) != 0) {
        error = "the data chunk holds " + std::to_string(size) + " bytes, not a whole number of sample frames";
        return std::nullopt;
      }
      return Samples(*format, body);
    }
    at += size + (size & 1u);  // chunks are padded to an even length
  }
  // One to seven stray bytes cannot form a chunk header. A missing final pad byte puts `at` past
  // the end and is not reported as truncation.
  if (at < bytes.size()) {
    error = "truncated: the last chunk header is cut short";
  } else {
    error = format ? "no data chunk" : "no fmt chunk";
  }
  return std::nullopt;
}

}  // namespace rp
