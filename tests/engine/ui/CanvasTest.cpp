#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "UiFixture.h"
#include "engine/resources/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Group.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTargets.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A screen component with widget fields, as the game's screens have.
class UiTestScreen : public Component {
 public:
  Ref<Button> play;
  Ref<Text> money;
  std::vector<Ref<SceneObject>> hints;
};
LANEFALL_COMPONENT(UiTestScreen, r.Field("play", &UiTestScreen::play)
                                     .Field("money", &UiTestScreen::money)
                                     .Field("hints", &UiTestScreen::hints));

class CanvasTest : public ui_test::UiFixture {};

TEST_F(CanvasTest, ScalesTheReferenceLayoutToTheScreen) {
  struct Case {
    int w, h;
    float match, scale;
  };
  const Case cases[] = {
      {1080, 1920, 0, 1.0f}, {540, 960, 0, 0.5f}, {1080, 2340, 0, 1.0f}, {1080, 2400, 1, 1.25f}};
  for (const Case& c : cases) {
    Canvas::SetScreenSize(c.w, c.h);
    canvas->matchWidthOrHeight = c.match;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(canvas->CanvasSize().x * c.scale, static_cast<float>(c.w));
  }
}

TEST_F(CanvasTest, AnchorsPlaceAndStretchRectangles) {
  Canvas::SetScreenSize(540, 960);  // half size: canvas units stay 1080 × 1920
  SceneObject* bar = Panel("TopBar", {0, -50}, {0, 100});
  auto* rect = bar->GetComponent<RectTransform>();
  rect->SetAnchors({0, 1}, {1, 1});
  rect->SetPivot({0.5f, 0.5f});
  SceneObject* corner = Panel("Coin", {60, -60}, {80, 80}, bar);
  auto* cr = corner->GetComponent<RectTransform>();
  cr->SetAnchors({0, 1}, {0, 1});
  cr->SetPivot({0, 1});
  Canvas::LayoutAll();
  EXPECT_FLOAT_EQ(rect->size().x, 1080);
  EXPECT_FLOAT_EQ(rect->size().y, 100);
  // Screen pixels: the bar spans the top 50 pixels; the coin's centre is 80 units in.
  const glm::vec2 barCentre = ScreenCenter(*bar);
  EXPECT_NEAR(barCentre.x, 270, 1e-3);
  EXPECT_NEAR(barCentre.y, 25, 1e-3);
  const glm::vec2 coin = ScreenCenter(*corner);
  EXPECT_NEAR(coin.x, 50, 1e-3);  // (60 + 40) / 2
  EXPECT_NEAR(coin.y, 50, 1e-3);  // 60 + 40 units below the top
}

TEST_F(CanvasTest, TransformMovesShowInTheAnchoredPosition) {
  SceneObject* coin = Panel("Coin", {0, 0}, {50, 50});
  auto* rect = coin->GetComponent<RectTransform>();
  rect->SetAnchors({0, 0}, {0, 0});
  Canvas::LayoutAll();
  coin->transform().SetPosition(coin->transform().position() + glm::vec3(30, 40, 0));
  EXPECT_EQ(rect->AnchoredPosition(), glm::vec2(30, 40));
  Canvas::LayoutAll();  // the layout keeps the move
  EXPECT_EQ(ScreenCenter(*coin), glm::vec2(30, 1920 - 40));
  rect->SetAnchoredPosition({0, 0});
  EXPECT_EQ(ScreenCenter(*coin), glm::vec2(0, 1920));
}

// The layout runs only after something it reads has changed. Each change below must move the
// probe (a corner of a box) at the next layout to exactly where a full layout puts it.
TEST_F(CanvasTest, EveryChangeTheLayoutReadsIsLaidOutAtTheNextLayout) {
  Canvas::SetScreenSize(1080, 2400);  // taller than the reference: the match changes the scale
  const struct {
    const char* change;
    std::function<void(RectTransform& box, RectTransform& probe, SceneObject& other)> apply;
  } cases[] = {
      {"box size",
       [](RectTransform& box, RectTransform&, SceneObject&) {
         box.SetSizeDelta({500, 300});
       }},
      {"box anchors",
       [](RectTransform& box, RectTransform&, SceneObject&) {
         box.SetAnchors({0, 0}, {0, 0});
       }},
      {"box pivot",
       [](RectTransform& box, RectTransform&, SceneObject&) {
         box.SetPivot({0, 1});
       }},
      {"probe anchors",
       [](RectTransform&, RectTransform& probe, SceneObject&) {
         probe.SetAnchors({0, 0}, {0, 0});
       }},
      {"screen size",
       [](RectTransform&, RectTransform&, SceneObject&) { Canvas::SetScreenSize(540, 1200); }},
      {"canvas match",
       [this](RectTransform&, RectTransform&, SceneObject&) { canvas->matchWidthOrHeight = 1.0f; }},
      {"new parent", [](RectTransform&, RectTransform& probe,
                        SceneObject& other) { probe.object().SetParent(&other, false); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Canvas::SetScreenSize(1080, 2400);
    canvas->matchWidthOrHeight = 0.0f;
    SceneObject* box = Panel("Box", {100, 200}, {300, 200});
    SceneObject* other = Panel("Other", {-300, -400}, {100, 100});
    SceneObject* probe = Panel("Probe", {10, -10}, {40, 40}, box);
    auto* probeRect = probe->GetComponent<RectTransform>();
    probeRect->SetAnchors({1, 1}, {1, 1});
    Canvas::LayoutAll();
    const glm::vec3 before = probe->transform().position();
    c.apply(*box->GetComponent<RectTransform>(), *probeRect, *other);
    Canvas::LayoutAll();
    const glm::vec3 laidOut = probe->transform().position();
    EXPECT_NE(laidOut, before);
    Canvas::MarkLayoutDirty();
    Canvas::LayoutAll();
    EXPECT_EQ(probe->transform().position(), laidOut);
    scene().Destroy(box);
    scene().Destroy(other);
    Frames(1);
  }
}

// A rectangle made after a layout (a coin added to a screen) is laid out at the next one, even
// with nothing of it set: its defaults put it at the centre of a bar whose pivot is a corner.
TEST_F(CanvasTest, ARectangleMadeAfterALayoutIsLaidOutAtTheNext) {
  SceneObject* bar = Panel("Bar", {0, 0}, {400, 100});
  bar->GetComponent<RectTransform>()->SetPivot({0, 0});
  Canvas::LayoutAll();
  SceneObject* coin = CreateObject("Coin", bar);
  coin->AddComponent<RectTransform>();
  Canvas::LayoutAll();
  EXPECT_EQ(glm::vec2(coin->transform().localPosition()), glm::vec2(200, 50));
}

TEST_F(CanvasTest, DrawsInSiblingOrderWithGroupsAndDimmedButtons) {
  SceneObject* back = ImagePanel("Back", {0, 0}, {100, 100});
  SceneObject* front = ImagePanel("Front", {0, 0}, {100, 100});
  auto* label = Panel("Label", {0, 0}, {200, 50}, front)->AddComponent<Text>();
  label->SetText("Play");
  Frames(1);
  EXPECT_EQ(painter.commands,
            (std::vector<std::string>{"fill a=100", "fill a=100", "text Play @36"}));
  painter.commands.clear();
  back->SetAsLastSibling();
  back->AddComponent<Group>()->alpha = 0.5f;
  front->AddComponent<Button>()->SetInteractable(false);
  Frames(1);
  EXPECT_EQ(painter.commands,
            (std::vector<std::string>{"fill a=50", "text Play @36", "fill a=50"}));
}

// A needle of 20 × 200 standing on its foot (pivot at the bottom centre) in the middle of the
// screen, turned about the depth axis: it is recorded upright and turned about the foot, the
// other way round on the screen (y down) from the scene's turn (y up).
TEST_F(CanvasTest, ATurnedImageIsDrawnUprightInsideATurnAboutItsPivot) {
  SceneObject* needle = ImagePanel("Needle", {0, 0}, {20, 200});
  needle->GetComponent<RectTransform>()->SetPivot({0.5f, 0.0f});
  ImagePanel("Tip", {0, 80}, {20, 40}, needle);  // 180 above the foot, turning with the needle
  const struct {
    float z;
    std::vector<std::string> commands;
  } cases[] = {
      {0.0f, {"fill a=100", "fill a=100"}},
      {30.0f, {"turn -30", "fill a=100", "unturn", "turn -30", "fill a=100", "unturn"}},
      {-90.0f, {"turn 90", "fill a=100", "unturn", "turn 90", "fill a=100", "unturn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.z);
    needle->transform().SetEulerAngles({0, 0, c.z});
    painter.commands.clear();
    painter.rects.clear();
    painter.pivots.clear();
    Frames(1);
    EXPECT_EQ(painter.commands, c.commands);
    ASSERT_EQ(painter.rects.size(), 2u);
    const Rect& upright = painter.rects[0];
    EXPECT_NEAR(upright.x, 530.0f, 1e-3f);
    EXPECT_NEAR(upright.y, 760.0f, 1e-3f);
    EXPECT_NEAR(upright.width, 20.0f, 1e-3f);
    EXPECT_NEAR(upright.height, 200.0f, 1e-3f);
    if (c.z == 0.0f) continue;
    ASSERT_EQ(painter.pivots.size(), 2u);
    EXPECT_NEAR(painter.pivots[0].x, 540.0f, 1e-3f);  // the foot stays where it stands
    EXPECT_NEAR(painter.pivots[0].y, 960.0f, 1e-3f);
    // The tip turns about its own centre, which the parent's turn has carried along.
    const glm::vec2 carried(540.0f - 180.0f * std::sin(glm::radians(c.z)),
                            960.0f - 180.0f * std::cos(glm::radians(c.z)));
    EXPECT_NEAR(painter.pivots[1].x, carried.x, 1e-2f);
    EXPECT_NEAR(painter.pivots[1].y, carried.y, 1e-2f);
    EXPECT_NEAR(painter.rects[1].width, 20.0f, 1e-3f);
    EXPECT_NEAR(painter.rects[1].height, 40.0f, 1e-3f);
  }
}

TEST_F(CanvasTest, WorldCanvasDrawsInsideAPanel) {
  SceneObject* display = CreateObject("Display");
  auto* world = display->AddComponent<Canvas>();
  world->renderMode = RenderMode::WorldSpace;
  world->size = {200, 40};
  ImagePanel("Hp", {0, 0}, {200, 40}, display);
  Frames(1);
  ASSERT_EQ(painter.commands, (std::vector<std::string>{"panel", "fill a=100", "end panel"}));
  EXPECT_FLOAT_EQ(painter.rects[0].x, 0);
  EXPECT_FLOAT_EQ(painter.rects[0].y, 0);
  EXPECT_FLOAT_EQ(painter.rects[0].width, 200);
}

TEST_F(CanvasTest, FindsTargetsThroughScreenFields) {
  SceneObject* menu = Panel("MainMenu", {0, 0}, {1080, 1920});
  auto* screen = menu->AddComponent<UiTestScreen>();
  SceneObject* playObj = ImagePanel("Play", {0, -600}, {300, 120}, menu);
  screen->play = playObj->AddComponent<Button>();
  SceneObject* moneyObj = Panel("Money", {0, 800}, {300, 80}, menu);
  screen->money = moneyObj->AddComponent<Text>();
  screen->money->SetText("<sprite=45> 100");
  SceneObject* hint0 = Panel("Hint0", {0, 0}, {10, 10}, menu);
  SceneObject* hint1 = Panel("Hint1", {0, 0}, {10, 10}, menu);
  screen->hints = {hint0, hint1};
  Panel("Loading", {0, 0}, {10, 10})->SetActive(false);

  EXPECT_EQ(FindTarget("MainMenu.play"), playObj);
  EXPECT_EQ(FindTarget("MainMenu.hints[1]"), hint1);
  EXPECT_EQ(FindTarget("MainMenu.hints[2]"), nullptr);
  EXPECT_EQ(FindTarget("MainMenu.nothing"), nullptr);
  EXPECT_EQ(FindTarget("MainMenu.hints[x]"), nullptr);
  EXPECT_EQ(FindTarget("Loading.play"), nullptr);  // hidden screens are not searched
  EXPECT_EQ(FindTarget("MainMenu/Money"), moneyObj);
  EXPECT_EQ(TextOf(*FindTarget("MainMenu.money")), "<sprite=45> 100");
  EXPECT_EQ(ScreenCenter(*playObj), glm::vec2(540, 960 + 600));
  std::vector<std::string> names;
  for (SceneObject* s : ActiveScreens()) names.push_back(s->name());
  EXPECT_EQ(names, (std::vector<std::string>{"MainMenu"}));

  int clicks = 0;
  screen->play->onClick.AddListener([&] { ++clicks; });
  Tap(ScreenCenter(*FindTarget("MainMenu.play")));
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

TEST_F(CanvasTest, MaskClipsChildrenInDrawingAndForPointers) {
  SceneObject* frame = Panel("Frame", {0, 0}, {200, 200});
  frame->AddComponent<Mask>();
  SceneObject* wide = ImagePanel("Wide", {0, 0}, {800, 100}, frame);
  auto* button = wide->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);
  EXPECT_EQ(painter.commands, (std::vector<std::string>{"clip", "fill a=100", "unclip"}));
  Tap(Screen({300, 0}));  // on the image, outside the frame
  EXPECT_EQ(clicks, 0);
  Tap(Screen({50, 0}));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
