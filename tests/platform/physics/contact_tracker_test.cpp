/*
 * Feeds ContactTracker lists of id pairs step by step and checks which contacts it reports as
 * begun or ended and which it still holds. The fixture packs the pairs into keys, passes them to
 * Update and keeps the three vectors, so the assertions read the latest step's result. The tracker
 * remembers contacts between steps, so the order of Step, Forget and Clear calls decides what the
 * next step must report. Hand-written cases come first; a long random run is then compared with a
 * std::set kept under the same rules.
 */
#include "platform/physics/contact_tracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/random.h"

namespace rp {
namespace {

using IdPair = std::pair<uint32_t, uint32_t>;

std::vector<ContactKey> Keys(const std::vector<IdPair>& pairs) {
  std::vector<ContactKey> keys;
  for (const auto& [a, b] : pairs) keys.push_back(MakeContactKey(a, b));
  return keys;
}

// Began and ended lists are compared as whole vectors, so expected keys must be in ascending
// order. The lower id fills the high half, so {6, big} sorts before {8, 9} however large big is.
std::vector<ContactKey> SortedKeys(const std::vector<IdPair>& pairs) {
  std::vector<ContactKey> keys = Keys(pairs);
  std::sort(keys.begin(), keys.end());
  return keys;
}

class ContactTrackerTest : public ::testing::Test {
 public:
  void Step(const std::vector<IdPair>& now) {
    current_ = Keys(now);
    tracker_.Update(current_, began_, ended_);
  }

  ContactTracker tracker_;
  std::vector<ContactKey> current_;
  std::vector<ContactKey> began_;
  std::vector<ContactKey> ended_;
};

TEST(ContactKeyTest, PacksLowerIdHigh) {
  EXPECT_EQ(MakeContactKey(7, 3), (uint64_t{3} << 32) | 7);
  EXPECT_EQ(MakeContactKey(3, 7), MakeContactKey(7, 3));
  EXPECT_EQ(MakeContactKey(0xFFFFFFFFu, 0), uint64_t{0xFFFFFFFFu});
  EXPECT_EQ(MakeContactKey(0xFFFFFFFEu, 0xFFFFFFFFu), 0xFFFFFFFEFFFFFFFFull);
}

struct StepCase {
  std::vector<IdPair> now;
  std::vector<IdPair> began;
  std::vector<IdPair> ended;
};

// Pairs are given in either id order, unsorted and sometimes twice, as a collision pass would.
TEST_F(ContactTrackerTest, ReportsBeganAndEndedOverSteps) {
  const uint32_t big = 0xFFFFFFF0u;
  // In the second step {2, 1} and {1, 2} are one contact that is already held, so only {6, big}
  // begins. The third gives that pair twice and nothing else: nothing begins, and the other two
  // end.
  const std::vector<StepCase> steps = {
      {{{4, 3}, {2, 1}}, {{1, 2}, {3, 4}}, {}},
      {{{3, 4}, {2, 1}, {1, 2}, {big, 6}}, {{6, big}}, {}},
      {{{6, big}, {big, 6}}, {}, {{1, 2}, {3, 4}}},
      {{{9, 8}, {1, 2}, {5, 6}, {6, big}}, {{1, 2}, {5, 6}, {8, 9}}, {}},
      {{}, {}, {{1, 2}, {5, 6}, {6, big}, {8, 9}}},
      {{}, {}, {}},
      {{{1, 2}}, {{1, 2}}, {}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    Step(steps[i].now);
    EXPECT_EQ(began_, SortedKeys(steps[i].began));
    EXPECT_EQ(ended_, SortedKeys(steps[i].ended));
    for (const auto& [a, b] : steps[i].now) EXPECT_TRUE(tracker_.Contains(MakeContactKey(a, b)));
    for (ContactKey key : ended_) EXPECT_FALSE(tracker_.Contains(key));
  }
}

// Id 2 is the higher id of one pair and the lower of another; both must go, silently.
TEST_F(ContactTrackerTest, ForgetDropsPairsWithoutEndedEvent) {
  Step({{1, 2}, {2, 3}, {3, 4}, {0xFFFFFFFFu, 5}});
  tracker_.Forget(2);
  tracker_.Forget(0xFFFFFFFFu);
  EXPECT_FALSE(tracker_.Contains(MakeContactKey(1, 2)));
  EXPECT_FALSE(tracker_.Contains(MakeContactKey(2, 3)));
  EXPECT_FALSE(tracker_.Contains(MakeContactKey(5, 0xFFFFFFFFu)));
  EXPECT_TRUE(tracker_.Contains(MakeContactKey(3, 4)));

  // The forgotten pairs are missing here too, yet must not be reported as ended, while 3-4 was
  // kept and so does not begin again.
  Step({{3, 4}});
  EXPECT_TRUE(began_.empty());
  EXPECT_TRUE(ended_.empty());

  // Forgetting an id does not bar it: 2-3 counts as a new contact when it returns.
  Step({{3, 4}, {2, 3}});
  EXPECT_EQ(began_, SortedKeys({{2, 3}}));
  EXPECT_TRUE(ended_.empty());
}

// Many pairs crowd the table and the largest ids make keys at its edges; pairs never given, and one
// collider paired with itself, stay out.
TEST_F(ContactTrackerTest, ContainsAnswersForManyPairsAndEdgeIds) {
  const uint32_t top = 0xFFFFFFFFu;
  std::vector<IdPair> now = {{top - 1, top}, {0, top}, {0, 1}};
  // Makes 0-3, 7-10, 14-17 and so on, so the absent pairs 3-7 and 7-9 include ids that are in use,
  // but not with each other.
  for (uint32_t i = 0; i < 300; ++i) now.emplace_back(i * 7, i * 7 + 3);
  Step(now);
  for (const auto& [a, b] : now) EXPECT_TRUE(tracker_.Contains(MakeContactKey(a, b))) << a << " " << b;
  for (const IdPair& absent : std::vector<IdPair>{{top, top}, {0, 0}, {1, 2}, {7, 9}, {top - 2, top}, {3, 7}}) {
    EXPECT_FALSE(tracker_.Contains(MakeContactKey(absent.first, absent.second)))
        << absent.first << " " << absent.second;
  }
  // The key with every bit set was absent above and must be held once it is really given.
  Step({{top, top}});
  EXPECT_TRUE(tracker_.Contains(MakeContactKey(top, top)));
  EXPECT_FALSE(tracker_.Contains(MakeContactKey(0, 1)));
}

TEST_F(ContactTrackerTest, ClearForgetsEverythingSilently) {
  Step({{1, 2}, {3, 4}});
  tracker_.Clear();
  EXPECT_FALSE(tracker_.Contains(MakeContactKey(1, 2)));
  Step({{1, 2}});
  EXPECT_EQ(began_, SortedKeys({{1, 2}}));
  EXPECT_TRUE(ended_.empty());
}

// Long random run against a plain set: any slip in the differences or in Forget shows up. One step
// in `repeatOneIn` hands over the last step's pairs again, in the same order.
void MatchSetModel(ContactTrackerTest& test, int repeatOneIn) {
  Random rng(5);
  std::set<ContactKey> model;
  std::vector<IdPair> now;
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // With 0 the test short-circuits and every step draws new pairs. A repeat at step 0 hands over
    // an empty list.
    if (repeatOneIn == 0 || rng.RangeInt(0, repeatOneIn) != 0) {
      now.clear();
      const int count = rng.RangeInt(0, 12);
      // Ids come from a small range, so duplicates, reversed pairs and an id paired with itself
      // can all turn up.
      for (int i = 0; i < count; ++i) now.emplace_back(rng.RangeInt(0, 8), rng.RangeInt(0, 8));
    }
    test.Step(now);
    const std::set<ContactKey> next(test.current_.begin(), test.current_.end());
    // Update rewrites current_ in place. Comparing it with its own set proves order and
    // uniqueness; the next check proves that no key was lost or invented.
    ASSERT_EQ(test.current_, std::vector<ContactKey>(next.begin(), next.end())) << "sorted, each key once";
    const std::vector<ContactKey> given = Keys(now);
    ASSERT_EQ(next, std::set<ContactKey>(given.begin(), given.end()));
    std::vector<ContactKey> began;
    std::vector<ContactKey> ended;
    std::set_difference(next.begin(), next.end(), model.begin(), model.end(), std::back_inserter(began));
    std::set_difference(model.begin(), model.end(), next.begin(), next.end(), std::back_inserter(ended));
    ASSERT_EQ(test.began_, began);
    ASSERT_EQ(test.ended_, ended);
    model = next;
    // Forgetting comes after the comparison and changes both sides alike. If the next step repeats
    // the same pairs, the dropped ones must begin again although the input is unchanged.
    if (rng.RangeInt(0, 5) == 0) {
      const auto id = static_cast<uint32_t>(rng.RangeInt(0, 8));
      test.tracker_.Forget(id);
      std::erase_if(model, [id](ContactKey k) { return k >> 32 == id || (k & 0xFFFFFFFFu) == id; });
    }
    for (ContactKey key : Keys({{0, 1}, {2, 5}, {3, 3}, {6, 7}})) {
      ASSERT_EQ(test.tracker_.Contains(key), model.count(key) == 1);
    }
  }
}

TEST_F(ContactTrackerTest, MatchesSetModelOverRandomSteps) { MatchSetModel(*this, 0); }
TEST_F(ContactTrackerTest, MatchesSetModelWhenStepsRepeat) { MatchSetModel(*this, 2); }

}  // namespace
}  // namespace rp
