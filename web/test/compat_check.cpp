// Floating-point from_chars and to_chars as the standard has them. Built twice by compat.test.mjs:
// with the host's compiler against its own library, which shows these are the standard's answers,
// and with the browser toolchain, whose library gets them from platform/compat.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

int passed = 0, failed = 0;

// Counts each result and prints only failures, so one failed check does not stop the rest.
void Check(bool ok, const std::string& what) {
  ok ? ++passed : ++failed;
  if (!ok) std::printf("failed: %s\n", what.c_str());
}

// Checks the error code, the count of characters consumed and the value. When an error is
// expected, wanted is ignored and value must still be the 7 it started with, because from_chars
// leaves it unmodified on failure.
template <typename T>
void Reads(const char* text, T wanted, size_t used, std::errc error = std::errc()) {
  T value = T(7);
  const auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), value);
  // NaN never equals itself, so it needs isnan rather than ==.
  const bool same = error != std::errc() ? value == T(7) : (std::isnan(wanted) ? std::isnan(value) : value == wanted);
  Check(ec == error && static_cast<size_t>(ptr - text) == used && same, std::string("reads ") + text);
}

// to_chars writes no terminating zero, so the text is taken only up to ptr.
template <typename T>
void Writes(T value, const char* wanted) {
  char text[64];
  const auto [ptr, ec] = std::to_chars(text, text + sizeof text, value);
  Check(ec == std::errc() && std::string(text, ptr) == wanted, std::string("writes ") + wanted);
}

template <typename T>
void RoundTrips(T value) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, value);
  T back = 0;
  const auto read = std::from_chars(text, written.ptr, back);
  Check(read.ec == std::errc() && read.ptr == written.ptr && back == value,
        "round trip of " + std::string(text, written.ptr));
}

}  // namespace

int main() {
  const auto bad = std::errc::invalid_argument;
  const auto range = std::errc::result_out_of_range;
  Reads<double>("1.5", 1.5, 3);
  Reads<double>("-0.25e2", -25.0, 7);
  Reads<double>("12abc", 12.0, 2);
  // The hex prefix is not recognised: parsing takes the 0 and stops at x.
  Reads<double>("0x1A", 0.0, 1);
  Reads<double>("inf", std::numeric_limits<double>::infinity(), 3);
  Reads<double>("nan", std::numeric_limits<double>::quiet_NaN(), 3);
  // Unlike strtod, from_chars accepts neither leading whitespace nor a plus sign.
  Reads<double>(" 1", 0.0, 0, bad);
  Reads<double>("+1", 0.0, 0, bad);
  Reads<double>("abc", 0.0, 0, bad);
  Reads<double>("", 0.0, 0, bad);
  // An out-of-range number is still consumed whole, here all 5 characters.
  Reads<double>("1e999", 0.0, 5, range);
  Reads<double>("1e-400", 0.0, 6, range);
  // Below the smallest normal double but representable as a subnormal, so no range error.
  Reads<double>("4e-320", 4e-320, 6);
  Reads<float>("0.1", 0.1f, 3);
  Reads<float>("2.5x", 2.5f, 3);
  Reads<float>("1e39", 0.0f, 4, range);

  Writes(0.1f, "0.1");
  Writes(1.0f / 3.0f, "0.33333334");
  Writes(123456.0f, "123456");
  // Without a format, the shorter notation wins: 1e+10 takes 5 characters, 10000000000 takes 11.
  Writes(1e10f, "1e+10");
  Writes(-2.0f, "-2");
  Writes(0.1, "0.1");
  char small[2];
  // 0.125 needs five characters and the buffer holds two.
  Check(std::to_chars(small, small + sizeof small, 0.125f).ec == std::errc::value_too_large, "a short buffer");

  for (float v : {3.14159265f, 1e-7f, 6.5e37f, std::numeric_limits<float>::denorm_min(), 720.0f}) RoundTrips(v);
  // 0.1 + 0.2 is not the double nearest 0.3, so it needs 17 digits to read back exactly.
  for (double v : {0.1 + 0.2, 1e300, 5e-324}) RoundTrips(v);

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
