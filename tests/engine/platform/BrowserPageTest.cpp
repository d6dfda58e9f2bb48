// The browser build's canvas box: the largest 9:16 portrait box within the page, and the pixel
// ratio of its drawing buffer.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/BrowserPage.h"

namespace {

struct Box {
  int width = 0;
  int height = 0;
};

// Turns FitPortrait's two output references into one value that a test can name and compare.
Box Fit(double pageWidth, double pageHeight) {
  Box box;
  engine::BrowserPage::FitPortrait(pageWidth, pageHeight, box.width, box.height);
  return box;
}

// On the phone the width decides: 390 * 16 / 9 = 693.3, cut to 693. On the desktop the height
// does: 720 * 9 / 16 = 405.
TEST(BrowserPageTest, TheCanvasFillsThePageWidthOnATallPhoneAndTheHeightOnAWideScreen) {
  const Box phone = Fit(390, 844);  // bars above and below
  EXPECT_EQ(phone.width, 390);
  EXPECT_EQ(phone.height, 693);
  const Box desktop = Fit(1280, 720);  // bars left and right
  EXPECT_EQ(desktop.height, 720);
  EXPECT_EQ(desktop.width, 405);
  const Box exact = Fit(540, 960);
  EXPECT_EQ(exact.width, 540);
  EXPECT_EQ(exact.height, 960);
}

// Both sides are held to at least 1, so a page not yet laid out never yields a zero-sized canvas.
TEST(BrowserPageTest, AnEmptyPageStillGivesTheCanvasAPixel) {
  const Box none = Fit(0, 0);
  EXPECT_EQ(none.width, 1);
  EXPECT_EQ(none.height, 1);
}

TEST(BrowserPageTest, TheDrawingBufferKeepsTheDevicesRatioWithinItsPixelBudgetAndNeverBelowOne) {
  struct Case {
    const char* what;
    double deviceRatio;
    int width, height;  // CSS pixels
    bool drawnByCpu;
    double expected;
  };
  const double budget = engine::BrowserPage::kMaxDrawingPixels;
  // The budget limits width * height * ratio squared, so a capped ratio is the square root of
  // budget over CSS pixels. At ratio 3 the first phone would need 1170 * 2079 = 2432430 pixels.
  // The empty page has no area to divide by and keeps its ratio.
  const Case cases[] = {
      {"a ratio-3 phone is held to the budget", 3.0, 390, 693, false,
       std::sqrt(budget / (390.0 * 693))},
      {"a ratio-2 phone within the budget keeps its ratio", 2.0, 360, 640, false, 2.0},
      {"a fractional ratio within the budget", 1.5, 390, 693, false, 1.5},
      {"a desktop window at ratio 1", 1.0, 405, 720, false, 1.0},
      {"a page larger than the budget still gets its own pixels", 1.0, 1215, 2160, false, 1.0},
      {"an empty page", 3.0, 0, 0, false, 3.0},
      {"WebGL drawn by the CPU: the page's own pixels", 3.0, 390, 693, true, 1.0},
  };
  for (const Case& c : cases) {
    const double ratio =
        engine::BrowserPage::DrawingRatio(c.deviceRatio, c.width, c.height, c.drawnByCpu);
    EXPECT_NEAR(ratio, c.expected, 1e-9) << c.what;
  }
  // What SDL makes of it: whole pixels, within the budget.
  const double ratio = engine::BrowserPage::DrawingRatio(3.0, 390, 693, false);
  // The casts round down, so whole pixels cannot push a capped buffer over the budget.
  const int pixelsWide = static_cast<int>(390 * ratio), pixelsHigh = static_cast<int>(693 * ratio);
  EXPECT_LE(static_cast<double>(pixelsWide) * pixelsHigh, budget);
  // Also sets a floor for the budget: it must allow at least ratio 2 here, 780 * 1386 pixels.
  EXPECT_GE(pixelsWide, 2 * 390);
}

}  // namespace
