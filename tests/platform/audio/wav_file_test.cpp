/*
 * Builds WAV files in memory from byte helpers and feeds them to DecodeWav, whose result tests
 * false on failure while the reason lands in the caller's string. Two tests cover accepted input:
 * sample scaling, channel layout and the skipping of other chunks. Malformed input goes through
 * one parameterised test, whose table pairs each file with a fragment that its message must
 * contain.
 */
#include "platform/audio/wav_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <vector>

#include "tests/support/wav_bytes.h"

namespace rp {
namespace {

using testing::Riff;
using testing::WavChunk;
using testing::WavData;
using testing::WavFmt;

TEST(WavFile, ReadsMonoAndStereoSixteenBitAtTheirOwnRate) {
  std::string error;
  // Samples are divided by 32768, so -32768 becomes exactly -1 while 32767 stays just short of 1.
  // These quotients are exact in a float, which is why plain equality works here.
  auto mono = DecodeWav(Riff(WavFmt(1, 1, 22050, 16) + WavData({0, 16384, -32768, 32767})), error);
  ASSERT_TRUE(mono) << error;
  EXPECT_EQ(mono->sampleRate, 22050);
  EXPECT_EQ(mono->channels, 1);
  EXPECT_EQ(mono->samples, (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

  // Stereo samples are interleaved: four values make two frames, and indexes 2 and 3 are the
  // second frame (8192 / 32768 = 0.25). The duration divides frames, not samples, by the rate.
  auto stereo = DecodeWav(Riff(WavFmt(1, 2, 48000, 16) + WavData({100, -100, 8192, -8192})), error);
  ASSERT_TRUE(stereo) << error;
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->frames(), 2u);
  EXPECT_FLOAT_EQ(stereo->samples[2], 0.25f);
  EXPECT_FLOAT_EQ(stereo->samples[3], -0.25f);
  EXPECT_DOUBLE_EQ(stereo->seconds(), 2.0 / 48000.0);
}

TEST(WavFile, SkipsOtherChunksIncludingOddSizedOnesWithTheirPadding) {
  std::string error;
  // RIFF pads an odd-sized chunk to an even length without counting the pad byte in its size. A
  // reader stepping by the stated 3 bytes of "abc" would start the next header one byte early.
  const std::string extras = WavChunk("LIST", "abc") + WavChunk("fact", "1234");
  auto clip = DecodeWav(Riff(extras + WavFmt(1, 1, 8000, 16) + WavChunk("cue ", "x") + WavData({-16384})), error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples, std::vector<float>{-0.5f});
}

struct BadWav {
  const char* what;
  std::string bytes;
  const char* error;
};

class WavFileRejects : public ::testing::TestWithParam<BadWav> {};

TEST_P(WavFileRejects, WithAMessageSayingWhy) {
  std::string error;
  EXPECT_FALSE(DecodeWav(GetParam().bytes, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
}

const std::string kGoodFmt = WavFmt(1, 1, 8000, 16);
const std::string kGood = Riff(kGoodFmt + WavData({1, 2, 3, 4}));

// Four 16-bit samples take 8 bytes, so cutting 3 leaves the 5 in the message. The AVI case passes
// its length of 12 because the zero bytes would otherwise end the string early.
INSTANTIATE_TEST_SUITE_P(
    Cases, WavFileRejects,
    ::testing::Values(
        BadWav{"empty", "", "not a WAV file"},
        BadWav{"other RIFF kind", std::string("RIFF\x04\0\0\0AVI ", 12), "not a WAV file"},
        BadWav{"text", "hello, this is not audio at all", "not a WAV file"},
        BadWav{"data cut short", kGood.substr(0, kGood.size() - 3),
               "truncated: chunk \"data\" says 8 bytes, 5 are left"},
        BadWav{"header cut short", kGood.substr(0, 12 + kGoodFmt.size() + 5), "truncated: the last chunk header"},
        BadWav{"fmt cut short", kGood.substr(0, 30), "truncated: chunk \"fmt \""},
        BadWav{"8-bit", Riff(WavFmt(1, 1, 8000, 8) + WavChunk("data", "ab")), "8-bit samples; only 16-bit PCM"},
        BadWav{"24-bit", Riff(WavFmt(1, 1, 8000, 24) + WavChunk("data", "abc")), "24-bit samples"},
        BadWav{"float samples", Riff(WavFmt(3, 1, 8000, 32) + WavChunk("data", "abcd")), "format 3 is not plain PCM"},
        BadWav{"three channels", Riff(WavFmt(1, 3, 8000, 16) + WavData({1, 2, 3})), "3 channels; only mono or stereo"},
        BadWav{"rate 0", Riff(WavFmt(1, 1, 0, 16) + WavData({1})), "sample rate 0 is out of range"},
        BadWav{"short fmt", Riff(WavChunk("fmt ", "abcd") + WavData({1})), "fmt chunk is too short"},
        BadWav{"data first", Riff(WavData({1}) + kGoodFmt), "data chunk comes before the fmt chunk"},
        BadWav{"no data", Riff(kGoodFmt), "no data chunk"},
        BadWav{"no fmt", Riff(WavChunk("LIST", "ab")), "no fmt chunk"},
        BadWav{"empty data", Riff(kGoodFmt + WavData({})), "holds no samples"},
        BadWav{"half a stereo frame", Riff(WavFmt(1, 2, 8000, 16) + WavData({1, 2, 3})),
               "not a whole number of sample frames"}),
    [](const auto& info) {
      std::string name;
      // GoogleTest accepts just letters, digits and underscores in these names, so "8-bit" becomes
      // "8_bit"; two cases must not differ in punctuation alone. The cast is needed because
      // isalnum is undefined for negative char values.
      for (char c : std::string(info.param.what)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

}  // namespace
}  // namespace rp
