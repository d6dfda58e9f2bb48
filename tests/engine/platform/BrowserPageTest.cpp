// The browser build's canvas box: the largest 9:16 portrait box within the page.
#include <gtest/gtest.h>

#include "engine/platform/BrowserPage.h"

namespace {

struct Box {
  int width = 0;
  int height = 0;
};

Box Fit(double pageWidth, double pageHeight) {
  Box box;
  engine::BrowserPage::FitPortrait(pageWidth, pageHeight, box.width, box.height);
  return box;
}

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

TEST(BrowserPageTest, AnEmptyPageStillGivesTheCanvasAPixel) {
  const Box none = Fit(0, 0);
  EXPECT_EQ(none.width, 1);
  EXPECT_EQ(none.height, 1);
}

}  // namespace
