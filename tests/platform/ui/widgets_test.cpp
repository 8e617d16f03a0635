/*
 * Checks that a label asked to show a number ends up with exactly the prefix and the number,
 * whatever it said before. A table tries starting texts on fresh labels, then one label is reused
 * while its text is overwritten and its prefix and number change.
 */
#include "platform/ui/widgets.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace rp {
namespace {

struct ShownNumber {
  const char* before;
  int32_t number;
  std::string_view prefix;
  const char* after;
};

class TextLabelNumbers : public ::testing::TestWithParam<ShownNumber> {};

// A label that already says the number is left as it is; any other text is replaced whole.
TEST_P(TextLabelNumbers, ShowThePrefixAndTheNumberWhateverTheLabelSaidBefore) {
  Engine engine;
  auto& label = engine.CreateObject("label").AddComponent<TextLabel>();
  // Written straight into the field, so the label has not been given a number yet.
  label.text = GetParam().before;
  label.ShowNumber(GetParam().number, GetParam().prefix);
  EXPECT_EQ(label.text, GetParam().after);
}

// The near misses each differ in one respect: "LEVEL 3" is only the beginning of the wanted text,
// "LEVEL 38" has another last digit and "LEVAL 37" another prefix. A comparison of just the
// length, the digits or the prefix would let one of them stand.
INSTANTIATE_TEST_SUITE_P(Widgets, TextLabelNumbers,
                         ::testing::Values(ShownNumber{"LEVEL 37", 37, "LEVEL ", "LEVEL 37"},
                                           ShownNumber{"LEVEL 3", 37, "LEVEL ", "LEVEL 37"},
                                           ShownNumber{"LEVEL 38", 37, "LEVEL ", "LEVEL 37"},
                                           ShownNumber{"LEVAL 37", 37, "LEVEL ", "LEVEL 37"},
                                           ShownNumber{"37", 37, "LEVEL ", "LEVEL 37"},
                                           ShownNumber{"LEVEL 37", 37, "", "37"}, ShownNumber{"", 0, "", "0"},
                                           ShownNumber{"5", -5, "", "-5"}));

// The label remembers the number it was last given; text written over it since is still replaced.
TEST(Widgets, ANumberShownAgainReplacesWhateverWasWrittenOverIt) {
  Engine engine;
  auto& label = engine.CreateObject("label").AddComponent<TextLabel>();
  // Gives the label a number to remember. The loop asks for the same 5 each time, so relying on
  // that memory alone would leave the written text standing; "05" and "5 " also read as five but
  // are not the exact text.
  label.ShowNumber(5);
  for (const char* written : {"OWNED", "7", "", "05", "5 "}) {
    label.text = written;
    label.ShowNumber(5);
    EXPECT_EQ(label.text, "5") << "after \"" << written << "\"";
  }
  label.text = "LEVEL 5";
  label.ShowNumber(5);
  EXPECT_EQ(label.text, "5") << "a prefix no longer asked for goes";
  label.ShowNumber(5, "LEVEL ");
  label.ShowNumber(12, "LEVEL ");
  EXPECT_EQ(label.text, "LEVEL 12");
  label.text = "LEVEL 13";
  label.ShowNumber(12, "LEVEL ");
  EXPECT_EQ(label.text, "LEVEL 12");
}

}  // namespace
}  // namespace rp
