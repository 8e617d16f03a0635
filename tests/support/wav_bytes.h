/*
 * Builds WAVE files in memory as byte strings. The two Put functions append little-endian numbers,
 * WavChunk wraps a body with its id and size, and Riff sets the joined chunks under one header.
 * Because the pieces are plain strings, a test can leave one out, reorder them or cut one short.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rp::testing {

// Pieces of RIFF WAVE files, for making good and broken ones.
inline void PutU16(std::string& out, uint16_t v) {
  out += char(v & 0xff);
  out += char(v >> 8);
}

inline void PutU32(std::string& out, uint32_t v) {
  PutU16(out, uint16_t(v & 0xffff));
  PutU16(out, uint16_t(v >> 16));
}

inline std::string WavChunk(std::string_view id, const std::string& body) {
  std::string out(id);
  PutU32(out, uint32_t(body.size()));
  out += body;
  // Chunks are padded to an even length, but the size written above leaves the pad out: a 3-byte
  // body states 3 and takes 4.
  if (body.size() % 2) out += '\0';
  return out;
}

inline std::string WavFmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::string body;
  PutU16(body, tag);
  PutU16(body, channels);
  PutU32(body, rate);
  // Bytes per second: 44100 Hz, mono, 16 bits gives 88200.
  PutU32(body, rate * channels * bits / 8);
  PutU16(body, uint16_t(channels * bits / 8));
  PutU16(body, bits);
  return WavChunk("fmt ", body);
}

inline std::string WavData(const std::vector<int16_t>& samples) {
  std::string body;
  for (int16_t s : samples) PutU16(body, uint16_t(s));
  return WavChunk("data", body);
}

inline std::string Riff(const std::string& chunks) {
  std::string out = "RIFF";
  // The 4 counts the "WAVE" tag; "RIFF" and the size field itself are not counted.
  PutU32(out, uint32_t(4 + chunks.size()));
  return out + "WAVE" + chunks;
}

// A whole mono 16-bit file.
inline std::string MonoWav(uint32_t rate, const std::vector<int16_t>& samples) {
  return Riff(WavFmt(1, 1, rate, 16) + WavData(samples));
}

}  // namespace rp::testing
