/*
 * Checks how amounts and digit strings become short text such as 1.5K, and how the suffix list
 * behind that text grows. Formatting an int32_t also sets the sign that a later direct
 * digit-string call reuses. The list, its batch counter and that sign outlive a single call, so a
 * test that depends on them first makes the call that puts them in a known state.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/ui/SuffixFormat.h"

namespace {

using game::SuffixFormat;

struct Example {
  int32_t input;
  const char* text;
};

class SuffixFormatExamples : public ::testing::TestWithParam<Example> {};

TEST_P(SuffixFormatExamples, FormatsTheAmount) {
  EXPECT_EQ(SuffixFormat::FormatWithSuffix(GetParam().input), GetParam().text);
}

// Fractions are cut to two places, not rounded, and trailing zeros are dropped: 1999 gives 1.99K,
// 1001 gives 1K and 1005000 gives 1M.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, SuffixFormatExamples,
    ::testing::Values(Example{0, "0"}, Example{999, "999"}, Example{1000, "1K"},
                      Example{1001, "1K"}, Example{1010, "1.01K"}, Example{1500, "1.5K"},
                      Example{1999, "1.99K"}, Example{10500, "10.5K"}, Example{100000, "100K"},
                      Example{123456, "123.45K"}, Example{999999, "999.99K"},
                      Example{1005000, "1M"}, Example{1234567, "1.23M"},
                      Example{2147483647, "2.14B"}, Example{-5, "-5"}, Example{-1500, "-1.5K"},
                      Example{1000000, "1M"}, Example{1000000000, "1B"}, Example{2500, "2.5K"},
                      Example{5000, "5K"}, Example{14000, "14K"}, Example{2400, "2.4K"}));

// The magnitude 2147483648 is one more than int32_t can hold, so negating the input in its own
// type would overflow.
TEST(SuffixFormatTest, TheSmallestValueKeepsItsTrueMagnitude) {
  EXPECT_EQ(SuffixFormat::FormatWithSuffix(std::numeric_limits<int32_t>::min()), "-2.14B");
}

struct DigitsCase {
  int digits;
  const char* suffix;
};

class SuffixFormatDigits : public ::testing::TestWithParam<DigitsCase> {};

// A string of n digits takes list entry (n - 1) / 3. So 46 digits give entry 15, which is l
// because k is skipped, and 2119 digits give 706, past the end, where the exponent 2118 is written
// out instead.
TEST_P(SuffixFormatDigits, LongDigitStringsTakeGeneratedSuffixes) {
  SuffixFormat::FormatWithSuffix(1);  // positive sign
  const std::string digits = "1" + std::string(GetParam().digits - 1, '0');
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix(digits), std::string("1") + GetParam().suffix);
}

INSTANTIATE_TEST_SUITE_P(Batches, SuffixFormatDigits,
                         ::testing::Values(DigitsCase{13, "T"}, DigitsCase{16, "a"},
                                           DigitsCase{43, "j"}, DigitsCase{46, "l"},
                                           DigitsCase{88, "z"}, DigitsCase{91, "aa"},
                                           DigitsCase{166, "az"}, DigitsCase{169, "ba"},
                                           DigitsCase{2116, "zz"}, DigitsCase{2119, "e2118"}));

TEST(SuffixFormatTest, TheListHoldsTheDocumentedEntries) {
  // Asking for entry 100 makes the list grow far enough for the indices read below, even when this
  // test runs alone.
  SuffixFormat::GetSuffixForNumber(100);
  const auto& list = SuffixFormat::suffixList;
  ASSERT_GT(list.size(), 81u);
  EXPECT_EQ(list[0], "");
  EXPECT_EQ(list[4], "T");
  EXPECT_EQ(list[5], "a");
  EXPECT_EQ(list[14], "j");
  EXPECT_EQ(list[15], "l");
  EXPECT_EQ(list[29], "z");
  EXPECT_EQ(list[30], "aa");
  EXPECT_EQ(list[55], "az");
  EXPECT_EQ(list[56], "ba");
  EXPECT_EQ(list[81], "bz");
  for (const std::string& suffix : list) EXPECT_NE(suffix, "k");
}

TEST(SuffixFormatTest, GrowingStopsAfterTheLastTwoLetterBatch) {
  SuffixFormat::GetSuffixForNumber(5000);
  // Five entries up to T, 25 single letters without k and 26 * 26 pairs make 706, so 705 is the
  // last valid index.
  EXPECT_EQ(SuffixFormat::suffixList.size(), 706u);
  EXPECT_EQ(SuffixFormat::suffixList.back(), "zz");
  EXPECT_EQ(SuffixFormat::GetSuffixForNumber(706), "e2118");
}

TEST(SuffixFormatTest, ADirectDigitCallUsesTheSignOfTheLastFormat) {
  SuffixFormat::FormatWithSuffix(-20);
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1500"), "-1.5K");
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("12"), "-12");
  SuffixFormat::FormatWithSuffix(20);
  EXPECT_EQ(SuffixFormat::FormatNumberWithSuffix("1500"), "1.5K");
}

TEST(SuffixFormatTest, RepeatedFormattingLeavesTheListAlone) {
  SuffixFormat::FormatWithSuffix(1500);
  // The baseline is measured, not fixed, because earlier tests may already have grown the list.
  const size_t size = SuffixFormat::suffixList.size();
  const int32_t batches = SuffixFormat::generationCount;
  for (int i = 0; i < 100; ++i) SuffixFormat::FormatWithSuffix(2000000000 - i);
  EXPECT_EQ(SuffixFormat::suffixList.size(), size);
  EXPECT_EQ(SuffixFormat::generationCount, batches);
}

}  // namespace
