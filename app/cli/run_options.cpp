/*
 * Turns command-line arguments into a RunOptions, or into one message about the first argument
 * that is wrong. The table kOptions drives both parsing and help: ParseCommandLine passes each
 * argument to ParseOne, which splits off a value given with '=', finds the row and calls its
 * function to check and store the value. UsageText prints the same rows. Options are checked one
 * by one, so a combination such as --jobs without --all is accepted here.
 */
#include "app/cli/run_options.h"

#include <algorithm>
#include <charconv>

namespace rp {
namespace {

// Returns what is wrong with the value, or nothing.
using Apply = std::string (*)(RunOptions&, std::string_view value);

// One row of the option table. Whether `value` is empty decides if ParseOne refuses a value or
// demands one, so it is more than help text.
struct OptionInfo {
  std::string_view name;
  std::string_view value;  // the value's placeholder in the help; empty for a flag
  std::string_view help;
  Apply apply;
};

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Accepts digits only, so "+5" and "5s" are refused and "-5" gets its own message. After the digit
// check the one error left for from_chars is a number too big for T, and `out` then keeps its old
// value.
template <class T>
std::string ParseWhole(std::string_view text, T& out) {
  const std::string quoted = "\"" + std::string(text) + "\"";
  if (text.size() > 1 && text[0] == '-' && AllDigits(text.substr(1))) return quoted + " is negative";
  if (!AllDigits(text)) return quoted + " is not a whole number";
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (error != std::errc()) return quoted + " is too large";
  return {};
}

// The member is a template argument, so each flag gets a plain function that fits the Apply
// pointer in the table. It can only switch a flag on.
template <bool RunOptions::*flag>
std::string Flag(RunOptions& options, std::string_view) {
  options.*flag = true;
  return {};
}

template <std::filesystem::path RunOptions::*member>
std::string Path(RunOptions& options, std::string_view value) {
  options.*member = std::filesystem::path(value);
  return {};
}

std::string Frames(RunOptions& options, std::string_view value) {
  long frames = 0;
  std::string problem = ParseWhole(value, frames);
  if (problem.empty()) options.frames = frames;
  return problem;
}

// Parsed as long and range-checked before narrowing, so the cast to int cannot lose anything. A
// refused value leaves the earlier setting in place.
std::string Fps(RunOptions& options, std::string_view value) {
  long fps = 0;
  std::string problem = ParseWhole(value, fps);
  if (problem.empty() && (fps < 1 || fps > 1000)) problem = std::string(value) + " is not from 1 to 1000";
  if (problem.empty()) options.fps = static_cast<int>(fps);
  return problem;
}

// Digits alone mean a build index, so "3" is index 3 and "Level 3" is a name; a scene named just
// "3" cannot be picked by name. Both members are replaced together, which keeps a repeated --scene
// from mixing an old index with a new name.
std::string Scene(RunOptions& options, std::string_view value) {
  if (!AllDigits(value)) {
    options.scene = {std::nullopt, std::string(value)};
    return {};
  }
  int index = 0;
  std::string problem = ParseWhole(value, index);
  if (problem.empty()) options.scene = {index, ""};
  return problem;
}

std::string Seed(RunOptions& options, std::string_view value) {
  uint64_t seed = 0;
  std::string problem = ParseWhole(value, seed);
  if (problem.empty()) options.seed = seed;
  return problem;
}

std::string Report(RunOptions& options, std::string_view value) {
  if (value != "text" && value != "markdown" && value != "json")
    return "\"" + std::string(value) + "\" is not text, markdown or json";
  options.report = std::string(value);
  return {};
}

// Zero is refused, so a `jobs` of 0 in the options can only mean that the option was not given.
std::string Jobs(RunOptions& options, std::string_view value) {
  long jobs = 0;
  std::string problem = ParseWhole(value, jobs);
  if (problem.empty() && (jobs < 1 || jobs > 64)) problem = std::string(value) + " is not from 1 to 64";
  if (problem.empty()) options.jobs = static_cast<int>(jobs);
  return problem;
}

std::string CalendarTime(RunOptions& options, std::string_view value) {
  int64_t seconds = 0;
  std::string problem = ParseWhole(value, seconds);
  if (problem.empty()) options.calendarTime = seconds;
  return problem;
}

// --fullscreen and --windowed write the same member, so whichever comes last wins.
template <bool value>
std::string Fullscreen(RunOptions& options, std::string_view) {
  options.fullscreen = value;
  return {};
}

constexpr int kMinWindowSide = 100, kMaxWindowSide = 8192;

// Splits at the first 'x': "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
// is not a number. The messages of ParseWhole are dropped, so a side too large for int is also
// reported as a wrong format. Both sides are stored only once both have passed.
std::string WindowSize(RunOptions& options, std::string_view value) {
  const size_t x = value.find('x');
  int width = 0, height = 0;
  const std::string quoted = "\"" + std::string(value) + "\"";
  if (x == std::string_view::npos || !ParseWhole(value.substr(0, x), width).empty() ||
      !ParseWhole(value.substr(x + 1), height).empty()) {
    return quoted + " is not WIDTHxHEIGHT in whole pixels";
  }
  if (width < kMinWindowSide || height < kMinWindowSide || width > kMaxWindowSide || height > kMaxWindowSide) {
    return quoted + " has a side outside " + std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide);
  }
  options.windowWidth = width;
  options.windowHeight = height;
  return {};
}

// The row order is the order of the help text. A new option needs a row here and a function that
// stores its value; parsing and help then pick it up.
constexpr OptionInfo kOptions[] = {
    {"--help", "", "print this help and exit", Flag<&RunOptions::help>},
    {"--version", "", "print the version and exit", Flag<&RunOptions::version>},
    {"--components-doc", "", "print the component reference (Markdown) and exit", Flag<&RunOptions::listComponents>},
    {"--headless", "", "run without a window, at a fixed frame rate", Flag<&RunOptions::headless>},
    {"--frames", "N", "quit after N frames", Frames},
    {"--fps", "N", "frame rate of a headless run, 1 to 1000 (default 60)", Fps},
    {"--scene", "N|NAME", "first scene, by build index (all digits) or name (default 0)", Scene},
    {"--content", "DIR", "content folder (default: the one shipped with the game)", Path<&RunOptions::content>},
    {"--userdir", "DIR", "folder for preferences and saves (default: the platform's)", Path<&RunOptions::userdir>},
    {"--seed", "N", "seed of the random numbers", Seed},
    {"--input", "FILE", "input script to play (see docs/cli.md)", Path<&RunOptions::input>},
    {"--events", "FILE", "write the event log (JSON Lines) here", Path<&RunOptions::events>},
    {"--dump", "FILE", "write the state at the end of the run (JSON) here", Path<&RunOptions::dump>},
    {"--screenshot", "FILE.png", "write a picture of the last frame here", Path<&RunOptions::screenshot>},
    {"--record", "FILE", "write the window's session here as an input script that replays it",
     Path<&RunOptions::record>},
    {"--calendar-time", "N", "seconds since 1970 at which the reward calendar's clock starts", CalendarTime},
    {"--size", "WxH", "window size in pixels (default: portrait, fitted to the display)", WindowSize},
    {"--fullscreen", "", "fill the screen", Fullscreen<true>},
    {"--windowed", "", "run in a window, not full screen (the default)", Fullscreen<false>},
    {"--mute", "", "play no sound (the sound device is not opened)", Flag<&RunOptions::mute>},
    {"--check", "", "check every scene of the build list (with --content DIR: that folder) and exit",
     Flag<&RunOptions::check>},
    {"--autoplay", "", "the playing bot plays from the main menu to the level-complete screen",
     Flag<&RunOptions::autoplay>},
    {"--all", "", "with --autoplay: every level of the build list, in parallel processes",
     Flag<&RunOptions::allLevels>},
    {"--report", "FORMAT", "with --autoplay: measure each level's slack; print text, markdown or json", Report},
    {"--jobs", "N", "with --all: levels played at once, 1 to 64 (default: one per processor)", Jobs},
};

const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& info : kOptions) {
    if (info.name == name) return &info;
  }
  return nullptr;
}

struct Argument {
  std::string_view name;
  std::optional<std::string_view> value;  // given with '='
};

// Only the first '=' splits, so "--input=a=b" has the value "a=b". A value that is present but
// empty ("--seed=") stays distinct from none at all.
Argument Split(std::string_view arg) {
  const size_t equals = arg.find('=');
  if (equals == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Handles args[i] (and its value, when it is the next argument); returns the error, if any.
std::string ParseOne(std::span<const std::string_view> args, size_t& i, RunOptions& options) {
  const Argument arg = Split(args[i]);
  if (!arg.name.starts_with("--")) return "unexpected argument \"" + std::string(args[i]) + "\"";
  const OptionInfo* info = FindOption(arg.name);
  const std::string name(arg.name);
  if (!info) return "unknown option " + name;
  if (info->value.empty()) {
    if (arg.value) return name + " takes no value";
    return info->apply(options, {});
  }
  std::optional<std::string_view> value = arg.value;
  // The next argument is taken unless it starts with "--", and `i` moves past it in the caller's
  // loop too. "--seed -5" therefore reaches ParseWhole and is called negative, while "--seed
  // --mute" is a missing value. A value that itself starts with "--" has to be given with '='.
  if (!value && i + 1 < args.size() && !args[i + 1].starts_with("--")) value = args[++i];
  if (!value || value->empty()) return "missing value for " + name + " " + std::string(info->value);
  std::string problem = info->apply(options, *value);
  return problem.empty() ? problem : name + ": " + problem;
}

}  // namespace

// Stops at the first error, with the options before it already applied, so callers must look at
// `error` before using `options`.
ParsedCommandLine ParseCommandLine(std::span<const std::string_view> args) {
  ParsedCommandLine parsed;
  for (size_t i = 0; i < args.size() && parsed.error.empty(); ++i) parsed.error = ParseOne(args, i, parsed.options);
  return parsed;
}

std::string UsageText() {
  std::string text = "Usage: rollpath [options]\n\nOptions:\n";
  size_t width = 0;
  // The column is as wide as the longest name, a space and its placeholder: "--screenshot
  // FILE.png" makes it 21. No left part is longer, so the resize below only pads and never cuts.
  for (const OptionInfo& info : kOptions) width = std::max(width, info.name.size() + 1 + info.value.size());
  for (const OptionInfo& info : kOptions) {
    std::string left = std::string(info.name) + (info.value.empty() ? "" : " " + std::string(info.value));
    left.resize(width, ' ');
    text += "  " + left + "  " + std::string(info.help) + "\n";
  }
  text +=
      "\nValues go as --opt VALUE or --opt=VALUE; a repeated option keeps its last value.\n"
      "Exit status: 0 success, 1 runtime error, 2 usage or script error.\n";
  return text;
}

}  // namespace rp
