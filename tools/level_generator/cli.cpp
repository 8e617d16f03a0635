/*
 * Turns command-line arguments into a generated level scene and, when asked, an input script that
 * wins it. RunGenerator parses the arguments into Options, builds the level from the recipe and
 * writes its text to a file or to the output stream. With a script path it goes on to Prove, which
 * searches for a winning timing in the content directory's level and takes only the hazards from
 * the one just built in memory.
 */
#include "tools/level_generator/cli.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "tools/level_generator/level_builder.h"
#include "tools/level_generator/timing_search.h"

namespace rp::levelgen {

namespace {

// An empty out or script means that the option was not given; content starts as the directory set
// when the tool was built.
struct Options {
  Recipe recipe;
  std::filesystem::path out, script, content = ROLLPATH_CONTENT_DIR;
  bool help = false;
};

std::string Usage() {
  std::string text =
      "usage: level_generator [--number N] [--seed S] [--difficulty D] [--ideas A,B,...] [--out FILE]\n"
      "                       [--script FILE [--content DIR]] [--help]\n"
      "Writes a level scene (to --out, or to standard output) made from the seed, a difficulty from 0\n"
      "(easiest) to 1 (hardest) and the ideas below. With --script it also plays the level, which must\n"
      "already be in the build list of DIR (default: the game's content) as \"Level N\" and written to\n"
      "--out, and writes the input script that wins it; exit 1 when none is found.\n"
      "The file records the options that made it.\n\nIdeas:\n";
  for (const Idea& idea : KnownIdeas()) {
    // Pads names to a column of ten, so an idea's name may have at most ten characters: the
    // difference is unsigned.
    text += "  " + std::string(idea.name) + std::string(10 - idea.name.size(), ' ') + std::string(idea.adds) + "\n";
  }
  return text;
}

template <typename T>
bool Number(std::string_view text, T& value) {
  // The whole text must be the number: for "12x" reading stops at the x and the result is false.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// Empty on success, else what is wrong.
std::string Parse(const std::vector<std::string_view>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help") {
      options.help = true;
      continue;
    }
    // Checked before the option's name is looked at, and the next argument is taken as the value
    // whatever it looks like.
    if (i + 1 >= args.size()) return "missing value for " + std::string(arg);
    const std::string_view value = args[++i];
    Recipe& r = options.recipe;
    std::string error;
    if (arg == "--number") {
      if (!Number(value, r.number) || r.number < 1) return "--number: expected a level number from 1";
    } else if (arg == "--seed") {
      if (!Number(value, r.seed)) return "--seed: expected a whole number from 0";
    } else if (arg == "--difficulty") {
      // Written as a negated range so that a parsed NaN, which fails both comparisons, is turned
      // down as well.
      if (!Number(value, r.difficulty) || !(r.difficulty >= 0.0f && r.difficulty <= 1.0f))
        return "--difficulty: expected a number from 0 to 1";
    } else if (arg == "--ideas") {
      if (!ParseIdeas(value, r.ideas, error)) return "--ideas: " + error;
    } else if (arg == "--out") {
      options.out = value;
    } else if (arg == "--script") {
      options.script = value;
    } else if (arg == "--content") {
      options.content = value;
    } else {
      return "unknown option " + std::string(arg);
    }
  }
  if (!options.script.empty() && options.out.empty()) return "--script needs --out";
  return "";
}

int Prove(const Options& options, const Level& level, std::ostream& out, std::ostream& err) {
  const std::string scene = "Level " + std::to_string(options.recipe.number);
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("level_generator_" + std::to_string(options.recipe.number));
  const Timing timing = FindTiming(options.content, scene, level.hazards, scratch);
  // Removed before the result is looked at, so a failed search leaves no files behind either.
  std::filesystem::remove_all(scratch);
  if (!timing.won) {
    err << "level_generator: " << scene << ": " << timing.problem << "\n";
    return 1;
  }
  std::ofstream(options.script) << ScriptText(timing,
                                              scene + ", made by level_generator " + RecipeOptions(options.recipe));
  out << scene << ": won in frame " << timing.wonAt << " past " << level.hazards.size() << " moving hazards\n";
  return 0;
}

}  // namespace

int RunGenerator(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err) {
  Options options;
  if (const std::string error = Parse(args, options); !error.empty()) {
    err << "level_generator: " << error << "\n" << Usage();
    return 2;
  }
  if (options.help) {
    out << Usage();
    return 0;
  }
  const Level level = BuildLevel(options.recipe);
  const std::string text = level.scene.dump(1) + "\n";
  if (options.out.empty()) {
    out << text;
    return 0;
  }
  // The unnamed stream is closed at the end of the condition, so the file is closed before Prove
  // plays the level.
  if (!(std::ofstream(options.out) << text)) {
    err << "level_generator: cannot write " << options.out << "\n";
    return 2;
  }
  return options.script.empty() ? 0 : Prove(options, level, out, err);
}

}  // namespace rp::levelgen
