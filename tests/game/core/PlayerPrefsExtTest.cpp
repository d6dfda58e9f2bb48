/*
 * Checks how bools and doubles are kept in a preference store that is read here as integers and
 * texts. The tests write through PlayerPrefsExt and look at the raw Prefs entry, or plant a raw
 * entry and read it through PlayerPrefsExt, so the stored form is pinned as well as the round
 * trip. Two tables of cases cover reading bools and the text form of doubles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoreFixture.h"
#include "game/core/PlayerPrefsExt.h"

namespace {

using engine::Prefs;
using game::PlayerPrefsExt;

class PlayerPrefsExtTest : public core_test::CoreFixture {};

TEST_F(PlayerPrefsExtTest, BoolsAreStoredAsOneOrZero) {
  PlayerPrefsExt::SetBool("on", true);
  PlayerPrefsExt::SetBool("off", false);
  EXPECT_EQ(Prefs::Get().FindInt("on"), 1);
  EXPECT_EQ(Prefs::Get().FindInt("off"), 0);
  EXPECT_TRUE(PlayerPrefsExt::GetBool("on"));
  EXPECT_FALSE(PlayerPrefsExt::GetBool("off"));
  // False is written as 0 and not by removing the key, so a stored false can still be told from a
  // setting that was never made.
  EXPECT_TRUE(Prefs::Get().HasKey("off"));
}

struct BoolReadCase {
  const char* label;
  std::optional<int64_t> stored;  // none: the key is missing
  bool withDefault;               // GetBool(name, true) instead of GetBool(name)
  bool expected;
};

class PlayerPrefsExtBoolRead : public PlayerPrefsExtTest,
                               public testing::WithParamInterface<BoolReadCase> {};

// The default counts only while the key is missing. A stored 2 reads false even with a default of
// true, since the entry exists and is not 1.
TEST_P(PlayerPrefsExtBoolRead, ReadsTrueExactlyForOne) {
  const BoolReadCase& c = GetParam();
  // A case without a stored value leaves the key unwritten, which is what sends GetBool() to its
  // default.
  if (c.stored) Prefs::Get().SetInt("flag", *c.stored);
  const bool value =
      c.withDefault ? PlayerPrefsExt::GetBool("flag", true) : PlayerPrefsExt::GetBool("flag");
  EXPECT_EQ(value, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerPrefsExtBoolRead,
    testing::Values(BoolReadCase{"MissingIsFalse", std::nullopt, false, false},
                    BoolReadCase{"MissingGivesTheDefault", std::nullopt, true, true},
                    BoolReadCase{"OneIsTrue", 1, false, true},
                    BoolReadCase{"ZeroOverridesTheDefault", 0, true, false},
                    BoolReadCase{"TwoIsFalse", 2, true, false},
                    BoolReadCase{"MinusOneIsFalse", -1, false, false}),
    [](const testing::TestParamInfo<BoolReadCase>& info) { return info.param.label; });

// The text is not turned into a number, and because the key exists the default of true is not used
// either.
TEST_F(PlayerPrefsExtTest, ATextUnderABoolKeyReadsFalse) {
  Prefs::Get().SetString("flag", "1");
  EXPECT_FALSE(PlayerPrefsExt::GetBool("flag", true));
}

struct DoubleCase {
  double value;
  const char* text;
};

class PlayerPrefsExtDouble : public PlayerPrefsExtTest,
                             public testing::WithParamInterface<DoubleCase> {};

// The value is compared exactly, without a tolerance. One third therefore needs sixteen digits in
// its text, while 0.1 needs just one.
TEST_P(PlayerPrefsExtDouble, StoresTheShortestTextThatReadsBackTheSameValue) {
  PlayerPrefsExt::SetDouble("d", GetParam().value);
  EXPECT_EQ(Prefs::Get().FindString("d"), GetParam().text);
  EXPECT_EQ(PlayerPrefsExt::GetDouble("d"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Values, PlayerPrefsExtDouble,
                         testing::Values(DoubleCase{0.1, "0.1"}, DoubleCase{2.0, "2"},
                                         DoubleCase{-1234.5625, "-1234.5625"},
                                         DoubleCase{1.0 / 3.0, "0.3333333333333333"},
                                         DoubleCase{1e300, "1e+300"},
                                         DoubleCase{5e-324, "5e-324"}));

TEST_F(PlayerPrefsExtTest, MissingDoublesReadAsTheDefault) {
  EXPECT_EQ(PlayerPrefsExt::GetDouble("none", 2.5), 2.5);
  EXPECT_EQ(PlayerPrefsExt::GetDouble("none"), 0.0);
  EXPECT_FALSE(Prefs::Get().HasKey("none"));
}

// An empty text gives 0 even though the default is 7, while "12abc" gives the 7: its leading 12 is
// not used.
TEST_F(PlayerPrefsExtTest, AnEmptyTextReadsAsZeroAndGarbageAsTheDefault) {
  Prefs::Get().SetString("empty", "");
  Prefs::Get().SetString("garbage", "12abc");
  EXPECT_EQ(PlayerPrefsExt::GetDouble("empty", 7.0), 0.0);
  EXPECT_EQ(PlayerPrefsExt::GetDouble("garbage", 7.0), 7.0);
}

TEST_F(PlayerPrefsExtTest, InfinityRoundTrips) {
  PlayerPrefsExt::SetDouble("inf", std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isinf(PlayerPrefsExt::GetDouble("inf")));
}

}  // namespace
