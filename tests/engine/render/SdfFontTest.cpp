/*
 * Checks the distance-field font from raw bytes up to measured text. UTF-8 decoding, outline
 * limits and loading are tested through static calls on the font class, while metrics, kerning and
 * glyphs are read from the painter's shared default font. The loading test writes altered copies
 * of the shipped font to a temporary file and expects a null result for each one that is cut or
 * damaged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/SdfFont.h"
#include "engine/render/UiPainter.h"

using namespace engine;

namespace {

TEST(SdfFont, DecodesUtf8AndReplacesBrokenBytes) {
  struct Case {
    std::string text;
    std::vector<uint32_t> codepoints;
  };
  // A broken sequence gives one U+FFFD and decoding resumes at the next byte that was not used. In
  // the last case E2 is replaced because 28 cannot continue it, 28 is then read as '(', and the
  // stray A1 is replaced in turn.
  const Case cases[] = {
      {"Ab", {'A', 'b'}},
      {"\xC3\x97", {0xD7}},             // ×
      {"\xE2\x80\xA2", {0x2022}},       // •
      {"\xF0\x9F\x98\x80", {0x1F600}},  // four bytes
      {"\xFF"
       "a",
       {0xFFFD, 'a'}},                          // not a lead byte
      {"\xC3", {0xFFFD}},                       // cut short
      {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},  // a bad continuation
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> out;
    // NextCodepoint moves i past the bytes it used, so the loop has no step of its own and relies
    // on each call advancing, even on broken input.
    for (size_t i = 0; i < c.text.size();) out.push_back(SdfFont::NextCodepoint(c.text, i));
    EXPECT_EQ(out, c.codepoints) << c.text;
  }
}

class SdfFontTest : public testing::Test {
 protected:
  const Font& font = UiPainter::Get().DefaultFont();
  // The cast gives null when the default font is of another kind, so the tests assert on it before
  // they use a glyph or trust a metric.
  SdfFont* sdf = dynamic_cast<SdfFont*>(const_cast<Font*>(&font));
};

TEST_F(SdfFontTest, TheShippedFontLoads) {
  ASSERT_NE(sdf, nullptr) << "assets/Fonts/Lato-Black.ttf is missing";
  EXPECT_GT(font.Ascent(40), 0.0f);
  EXPECT_GT(font.LineHeight(40), font.Ascent(40));
}

TEST_F(SdfFontTest, WidthsScaleWithThePixelSize) {
  ASSERT_NE(sdf, nullptr);
  const float small = font.MeasureRun("Level 12", 20);
  EXPECT_GT(small, 0.0f);
  EXPECT_NEAR(font.MeasureRun("Level 12", 40), 2 * small, 1e-3f);
  EXPECT_EQ(font.MeasureRun("", 40), 0.0f);
}

TEST_F(SdfFontTest, KerningTightensPairs) {
  ASSERT_NE(sdf, nullptr);
  const float apart = font.MeasureRun("A", 100) + font.MeasureRun("V", 100);
  EXPECT_LT(font.MeasureRun("AV", 100), apart);
}

TEST_F(SdfFontTest, GlyphsHaveRoomInTheAtlas) {
  ASSERT_NE(sdf, nullptr);
  const SdfFont::Glyph& h = sdf->GetGlyph('H');
  EXPECT_GT(h.width, 0.0f);
  // Y grows downwards from the baseline, so the top edge of a capital letter is negative.
  EXPECT_LT(h.y0, 0.0f);  // above the baseline
  EXPECT_LT(h.uv.x, h.uv.z);
  const SdfFont::Glyph& space = sdf->GetGlyph(' ');
  EXPECT_EQ(space.width, 0.0f);
  EXPECT_GT(space.advance, 0.0f);
  EXPECT_GT(sdf->GetGlyph(0xD7).width, 0.0f);  // × for the gate factors
}

TEST(SdfFontOutline, OutlinesAreCappedInsideTheField) {
  EXPECT_NEAR(SdfFont::OutlineToField(2, SdfFont::kAtlasPixelSize), 2 * 16.0f / 255.0f, 1e-6f);
  // An outline of 100 pixels on text of size 10 would run far past the distance field, so it stops
  // at 0.45.
  EXPECT_FLOAT_EQ(SdfFont::OutlineToField(100, 10), 0.45f);
}

// A font cut short anywhere, or whose directory points past its end, is refused before the
// parser reads it; the whole file still loads.
TEST(SdfFontLoad, ATruncatedOrDamagedFontIsRefused) {
  namespace fs = std::filesystem;
  const fs::path shipped = fs::path(LANEFALL_ASSETS_DIR) / "Fonts/Lato-Black.ttf";
  std::ifstream in(shipped, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), {});
  // An unreadable file gives an empty string and stops here; the size also makes sure that the
  // cuts at 100 and 400 bytes really shorten the font.
  ASSERT_GT(whole.size(), 1000u);
  const fs::path file = fs::path(testing::TempDir()) / "lanefall_font_test.ttf";
  const auto loads = [&](const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Load opens the file.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return SdfFont::Load(file.string()) != nullptr;
  };
  EXPECT_TRUE(loads(whole));
  for (const size_t size : {size_t{0}, size_t{11}, size_t{100}, size_t{400}, whole.size() / 3,
                            whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(loads(whole.substr(0, size)));
  }
  // The first table's length made huge: it runs past the end though nothing is cut.
  std::string damaged = whole;
  // The directory follows a 12-byte header, and a table's length starts 12 bytes into its record.
  // The value is big-endian, so this byte alone raises the length to at least 0x7F000000.
  damaged[12 + 12] = '\x7f';
  EXPECT_FALSE(loads(damaged));
  fs::remove(file);
}

}  // namespace
