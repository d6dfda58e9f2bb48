/*
 * RichText::Parse turns a label's string into text, sprite and line break runs, and
 * TextLayout::Build places such runs in a box. The parsing tests compare whole run lists, built
 * with short helpers, against a base size of 36. The layout tests use a fake font with fixed
 * letter widths, so positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

using namespace engine::ui;

namespace {

using K = TextRun::Kind;

// The default size equals the base size given to Parse, so a case names a size only where a tag
// changes it. Text runs carry sprite index -1.
TextRun T(std::string text, float size = 36, float voffset = 0) {
  return {K::Text, std::move(text), -1, size, voffset};
}
TextRun S(int index, float size = 36, float voffset = 0) {
  return {K::Sprite, "", index, size, voffset};
}

struct ParseCase {
  std::string text;
  std::vector<TextRun> runs;
};

TEST(RichTextTest, ParsesTheTagsLabelsUse) {
  // Closing a tag brings back the value from before it. Relative values use the base size: 50% of
  // 36 is 18, and so is 0.5em. A size tag left open lasts to the end of the string.
  const ParseCase cases[] = {
      {"2000", {T("2000")}},
      {"<sprite=45> 6000", {S(45), T(" 6000")}},
      {"<size=40><voffset=7s><sprite=45></voffset></size> 2.4K", {S(45, 40, 7), T(" 2.4K")}},
      {"<sprite=3> 50", {S(3), T(" 50")}},
      {"a<size=18>b</size>c", {T("a"), T("b", 18), T("c")}},
      {"<size=50%>half", {T("half", 18)}},
      {"<voffset=0.5em>up</voffset>", {T("up", 36, 18)}},
      {"Lvl 3", {T("Lvl 3")}},
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(RichText::Parse(c.text, 36), c.runs) << c.text;
  }
}

TEST(RichTextTest, UnknownOrBrokenTagsShowAsTyped) {
  // A tag that can't be read stays in the text, joined to what surrounds it. In "<<sprite=1>" the
  // first bracket is plain text and the tag after it still counts.
  const ParseCase cases[] = {
      {"<b>bold</b>", {T("<b>bold</b>")}},
      {"<sprite=x>", {T("<sprite=x>")}},
      {"<size=>big", {T("<size=>big")}},
      {"1 < 2 > 0", {T("1 < 2 > 0")}},
      {"a <", {T("a <")}},
      {"<<sprite=1>", {T("<"), S(1)}},
      {"</size>x", {T("x")}},  // a stray closing tag of a known kind is dropped
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(RichText::Parse(c.text, 36), c.runs) << c.text;
  }
}

TEST(RichTextTest, LineBreaksAndRichTextOff) {
  EXPECT_EQ(RichText::Parse("a\nb", 36),
            (std::vector<TextRun>{T("a"), {K::LineBreak, "", -1, 36, 0}, T("b")}));
  EXPECT_EQ(RichText::Parse("<sprite=45> 6000", 36, false),
            (std::vector<TextRun>{T("<sprite=45> 6000")}));
  EXPECT_EQ(RichText::StripTags("<size=40><sprite=45></size> 2.4K"), " 2.4K");
}

TEST(TextLayoutTest, CentresLinesAndSizesIconsByTheirAspect) {
  ui_test::FakeFont font;
  // Sprite 45 is twice as wide as its size, so 36 gives 72. The space counts as a letter, so " 60"
  // is 3 × 18 = 54.
  auto icons = [](int index, float size) { return index == 45 ? size * 2 : size; };
  // "<sprite=45> 60": a 72-wide coin then 3 letters of 18.
  const auto block = TextLayout::Build(RichText::Parse("<sprite=45> 60", 36), font, icons,
                                       {400, 100}, TextAlign::Center, false);
  ASSERT_EQ(block.runs.size(), 2u);
  EXPECT_FLOAT_EQ(block.size.x, 72 + 54);
  EXPECT_FLOAT_EQ(block.runs[0].width, 72);
  EXPECT_FLOAT_EQ(block.runs[0].origin.x, (400 - 126) / 2.0f);
  EXPECT_FLOAT_EQ(block.runs[1].origin.x, (400 - 126) / 2.0f + 72);
  // A line is 43.2 tall, so in a box of 100 its top is at 28.4 and the baseline 28.8 lower, at
  // 57.2. Across, 400 - 126 leaves 137 on each side.
  const float top = (100 - 36 * 1.2f) / 2;
  EXPECT_FLOAT_EQ(block.runs[1].origin.y, top + 36 * 0.8f);  // baseline
}

TEST(TextLayoutTest, WrapsBetweenWordsAtTheBoxWidth) {
  ui_test::FakeFont font;
  auto icons = [](int, float size) { return size; };
  // Each letter is 10 wide at size 20; the box holds 11 letters, and a line's last space may
  // hang past it.
  const auto block = TextLayout::Build(RichText::Parse("tap and hold a lane", 20), font, icons,
                                       {110, 200}, TextAlign::TopLeft, true);
  // "tap and hold" would need 12 letters, so the break falls before "hold". "hold a lane" is 11
  // letters and fills the 110 exactly.
  EXPECT_EQ(block.lines, 2);
  std::string second;
  for (const auto& run : block.runs) {
    // Baselines lie at 16 and 40 (lines are 24 apart), so 20 separates the second line from the
    // first.
    if (run.origin.y > 20) second += run.text;
  }
  EXPECT_EQ(second, "hold a lane");
}

}  // namespace
