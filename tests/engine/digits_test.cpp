// The coordinate digits of move messages.
#include <gtest/gtest.h>

#include "board_text.h"

namespace {

// One value paired with its digit.
struct DigitCase {
  int value;
  char digit;
};

class EncodeDigitTable : public testing::TestWithParam<DigitCase> {};

TEST_P(EncodeDigitTable, GivesTheDigit) { EXPECT_EQ(EncodeDigit(GetParam().value), GetParam().digit); }

// Values 0 to 15 become '0' to '9' and 'A' to 'F'; 16, -1 and 1000 all become '0'.
INSTANTIATE_TEST_SUITE_P(Digits, EncodeDigitTable,
                         testing::Values(DigitCase{0, '0'}, DigitCase{7, '7'}, DigitCase{9, '9'},
                                         DigitCase{10, 'A'}, DigitCase{15, 'F'}, DigitCase{16, '0'},
                                         DigitCase{-1, '0'}, DigitCase{1000, '0'}));

class DecodeDigitTable : public testing::TestWithParam<DigitCase> {};

TEST_P(DecodeDigitTable, GivesTheValue) { EXPECT_EQ(DecodeDigit(GetParam().digit), GetParam().value); }

// Only '0' to '9' and uppercase 'A' to 'F' decode to their values; lowercase letters, letters past
// 'F', NUL, a high byte, and '/' and ':' (the characters just outside '0' to '9') all decode to 0.
INSTANTIATE_TEST_SUITE_P(Digits, DecodeDigitTable,
                         testing::Values(DigitCase{0, '0'}, DigitCase{9, '9'}, DigitCase{10, 'A'},
                                         DigitCase{15, 'F'}, DigitCase{0, 'a'}, DigitCase{0, 'f'},
                                         DigitCase{0, 'G'}, DigitCase{0, 'Z'}, DigitCase{0, '\0'},
                                         DigitCase{0, char(0xC0)}, DigitCase{0, '/'}, DigitCase{0, ':'}));

// Each value from 0 to 15 comes back unchanged after encoding and decoding.
TEST(Digits, EveryValueTheEncodingCarriesComesBack) {
  for (int v = 0; v <= 15; ++v) EXPECT_EQ(DecodeDigit(EncodeDigit(v)), v) << v;
}

}  // namespace
