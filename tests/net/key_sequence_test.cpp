// The board request key sequence: "pelwiz", other keys in between allowed,
// "h" starts it over, case-sensitive.
#include <gtest/gtest.h>

#include "key_sequence.h"

namespace {

struct TypedCase {
  const char* typed;
  int completions;
  int position;
};

class KeySequenceFeed : public testing::TestWithParam<TypedCase> {};

TEST_P(KeySequenceFeed, CountsCompletionsAndProgress) {
  const TypedCase& c = GetParam();
  TKeySequence keys;
  int completions = 0;
  for (QChar ch : QString::fromUtf8(c.typed)) completions += keys.Feed(ch);
  EXPECT_EQ(completions, c.completions) << c.typed;
  EXPECT_EQ(keys.Position(), c.position) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeySequenceFeed,
    testing::Values(TypedCase{"pelwiz", 1, 0}, TypedCase{"pelwizpelwiz", 2, 0},
                    TypedCase{"pelwi", 0, 5}, TypedCase{"p1e2l3w4i5z", 1, 0},
                    TypedCase{"ppelwiz", 1, 0},         // a repeated letter just does not match
                    TypedCase{"pelhwiz", 0, 0},         // "h" starts over
                    TypedCase{"pelhpelwiz", 1, 0},
                    TypedCase{"PELWIZ", 0, 0},          // upper case neither advances nor resets
                    TypedCase{"peLwiz", 0, 2},
                    TypedCase{"pelwHiz", 1, 0},
                    TypedCase{"pelwizh", 1, 0},
                    TypedCase{"ёpеlwiz", 0, 1}));       // a Cyrillic "е" is not "e"

}  // namespace
