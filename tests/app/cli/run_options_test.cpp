/*
 * Checks ParseCommandLine against tables of good and bad command lines, then checks that the help
 * text, the parser and docs/cli.md name the same options. Good lines are compared as a whole
 * RunOptions, bad ones by their exact error text. HelpOptions reads the option names back out of
 * UsageText, and the last two tests both start from its list, so they depend on how the help text
 * is laid out.
 */
#include "app/cli/run_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <vector>

namespace rp {
namespace {

ParsedCommandLine Parse(const std::vector<std::string_view>& args) { return ParseCommandLine(args); }

std::string Joined(const std::vector<std::string_view>& args) {
  std::string text;
  for (auto a : args) text += std::string(a) + " ";
  return text;
}

TEST(RunOptions, GoodCommandLines) {
  struct Case {
    std::vector<std::string_view> args;
    std::function<void(RunOptions&)> expect;  // applied to the defaults
  };
  const Case cases[] = {
      {{}, [](RunOptions&) {}},
      {{"--help"}, [](RunOptions& o) { o.help = true; }},
      {{"--version", "--headless", "--components-doc"},
       [](RunOptions& o) { o.version = o.headless = o.listComponents = true; }},
      {{"--frames", "0"}, [](RunOptions& o) { o.frames = 0; }},
      {{"--frames=120"}, [](RunOptions& o) { o.frames = 120; }},
      {{"--frames", "5", "--frames=7"}, [](RunOptions& o) { o.frames = 7; }},
      {{"--fps", "1"}, [](RunOptions& o) { o.fps = 1; }},
      {{"--fps=1000"}, [](RunOptions& o) { o.fps = 1000; }},
      {{"--scene", "2"},
       [](RunOptions& o) {
         // A value that is a whole number becomes the scene's index and leaves the name empty;
         // other text becomes the name and leaves the index unset.
         o.scene = {2, ""};
       }},
      {{"--scene=Level 1"},
       [](RunOptions& o) {
         o.scene = {std::nullopt, "Level 1"};
       }},
      {{"--scene", "Level 2"},
       [](RunOptions& o) {
         o.scene = {std::nullopt, "Level 2"};
       }},
      {{"--scene", "2b"},
       [](RunOptions& o) {
         // One letter after the digit is enough to make the value a name, not a faulty number.
         o.scene = {std::nullopt, "2b"};
       }},
      {{"--scene", "Menu", "--scene", "3"},
       [](RunOptions& o) {
         // The last --scene replaces both halves, so the earlier name "Menu" must not linger
         // beside index 3.
         o.scene = {3, ""};
       }},
      {{"--seed", "18446744073709551615"}, [](RunOptions& o) { o.seed = UINT64_MAX; }},
      {{"--seed=0"}, [](RunOptions& o) { o.seed = 0; }},
      {{"--content", "data", "--userdir=/tmp/u x"},
       [](RunOptions& o) {
         o.content = "data";
         o.userdir = "/tmp/u x";
       }},
      {{"--input", "a.txt", "--events=e.jsonl", "--dump", "d=1.json"},
       [](RunOptions& o) {
         o.input = "a.txt";
         o.events = "e.jsonl";
         // This value is an argument of its own, so the equals sign inside it splits nothing.
         o.dump = "d=1.json";
       }},
      {{"--input", "-"}, [](RunOptions& o) { o.input = "-"; }},
      {{"--check", "--autoplay", "--all", "--report", "markdown", "--jobs=2"},
       [](RunOptions& o) {
         o.check = o.autoplay = o.allLevels = true;
         o.report = "markdown";
         o.jobs = 2;
       }},
  };
  for (const Case& c : cases) {
    const ParsedCommandLine parsed = Parse(c.args);
    RunOptions expected;
    c.expect(expected);
    EXPECT_EQ(parsed.error, "") << Joined(c.args);
    // Comparing all the options, not just those given, also catches a command line that changes
    // something it should leave alone.
    EXPECT_TRUE(parsed.options == expected) << Joined(c.args);
  }
}

TEST(RunOptions, BadCommandLinesNameTheArgument) {
  struct Case {
    std::vector<std::string_view> args;
    std::string error;
  };
  // A value may start with one dash, so "-1" is reported as negative, while "--headless" after
  // --frames means that the value is missing. Size is judged before range: an --fps of twenty
  // digits is too large, and 1001 is out of range. The seed just above the largest 64-bit number
  // is refused, while the largest itself is accepted in the table above.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"-h"}, "unexpected argument \"-h\""},
      {{"level.json"}, "unexpected argument \"level.json\""},
      {{"--headless", "extra"}, "unexpected argument \"extra\""},
      {{"--help=yes"}, "--help takes no value"},
      {{"--frames"}, "missing value for --frames N"},
      {{"--frames="}, "missing value for --frames N"},
      {{"--frames", "--headless"}, "missing value for --frames N"},
      {{"--input"}, "missing value for --input FILE"},
      {{"--scene="}, "missing value for --scene N|NAME"},
      {{"--frames", "10x"}, "--frames: \"10x\" is not a whole number"},
      {{"--frames", " 10"}, "--frames: \" 10\" is not a whole number"},
      {{"--frames", "+10"}, "--frames: \"+10\" is not a whole number"},
      {{"--frames", "1.5"}, "--frames: \"1.5\" is not a whole number"},
      {{"--frames", "-1"}, "--frames: \"-1\" is negative"},
      {{"--frames=99999999999999999999"}, "--frames: \"99999999999999999999\" is too large"},
      {{"--fps", "0"}, "--fps: 0 is not from 1 to 1000"},
      {{"--fps", "1001"}, "--fps: 1001 is not from 1 to 1000"},
      {{"--fps", "99999999999999999999"}, "--fps: \"99999999999999999999\" is too large"},
      {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is too large"},
      {{"--seed", "-3"}, "--seed: \"-3\" is negative"},
      {{"--calendar-time", "-5"}, "--calendar-time: \"-5\" is negative"},
      {{"--record"}, "missing value for --record FILE"},
      {{"--scene", "99999999999"}, "--scene: \"99999999999\" is too large"},
      {{"--headless", "--frames", "5", "--nope"}, "unknown option --nope"},
      {{"--report", "html"}, "--report: \"html\" is not text, markdown or json"},
      {{"--jobs", "0"}, "--jobs: 0 is not from 1 to 64"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parse(c.args).error, c.error) << Joined(c.args);
  }
}

// Every option for the help text, as "--name" or "--name VALUE".
std::vector<std::string> HelpOptions() {
  std::vector<std::string> options;
  const std::string usage = UsageText();
  // An option is read only from a line that starts with exactly two spaces. Its value must follow
  // after a single space, so a description set off by two or more spaces is not mistaken for one.
  const std::regex option(R"(\n  (--[a-z-]+)( [A-Za-z.|]+)?)");
  // The iterator refers to both usage and option, so neither can be a temporary.
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it) {
    // The second group is empty for an option that takes no value.
    options.push_back((*it)[1].str() + (*it)[2].str());
  }
  return options;
}

TEST(RunOptions, HelpListsEveryOptionTheParserKnows) {
  const std::vector<std::string> options = HelpOptions();
  // A short list here points to a help layout that the pattern no longer reads.
  ASSERT_GE(options.size(), 13u);
  const std::set<std::string> expected{
      "--help",           "--version",         "--headless",   "--frames N",   "--fps N",       "--scene N|NAME",
      "--content DIR",    "--userdir DIR",     "--seed N",     "--input FILE", "--events FILE", "--dump FILE",
      "--components-doc", "--size WxH",        "--fullscreen", "--windowed",   "--mute",        "--screenshot FILE.png",
      "--record FILE",    "--calendar-time N", "--check",      "--autoplay",   "--all",         "--report FORMAT",
      "--jobs N"};
  // As sets, the two lists are compared without regard to order or repeats; a new option has to be
  // added to the expected names too.
  EXPECT_EQ(std::set<std::string>(options.begin(), options.end()), expected);
  for (const std::string& option : options) {
    const std::string name = option.substr(0, option.find(' '));
    // Without a space the name is the whole text, which marks a flag. So "--mute" alone must parse
    // without error, while "--fps N" is cut to "--fps" and must give "missing value for --fps N".
    const bool flag = name == option;
    const std::vector<std::string_view> args{name};
    EXPECT_EQ(Parse(args).error, flag ? "" : "missing value for " + option);
  }
}

TEST(RunOptions, TheCommandLineDocumentCoversEveryOption) {
  std::ifstream in(std::string(ROLLPATH_SOURCE_DIR) + "/docs/cli.md");
  ASSERT_TRUE(in) << "docs/cli.md is missing";
  const std::string doc{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  for (const std::string& option : HelpOptions()) {
    // The backticks on both sides make the match exact: the document has to show the value's name
    // as the help does, and "--frames" alone would not count for "--frames N".
    EXPECT_NE(doc.find("`" + option + "`"), std::string::npos) << option << " is not in docs/cli.md";
  }
}

}  // namespace
}  // namespace rp
