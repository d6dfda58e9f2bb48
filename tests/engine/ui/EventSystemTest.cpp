/*
 * Presses are aimed at canvas points, and click counters on the buttons show which one took them.
 * Most tests go through Tap, which posts a touch and its release as device events with a frame
 * after each. Tests that need a chosen finger number, or something to happen between press and
 * release, call the EventSystem's PointerDown and PointerUp directly. The cases cover which object
 * lies on top, what stops a press from passing through, and how a press ends when its release is
 * lost, cancelled or blocked.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Blocker.h"
#include "engine/ui/Button.h"
#include "engine/ui/Group.h"

using namespace engine;
using namespace engine::ui;

namespace {

class EventSystemTest : public ui_test::UiFixture {
 protected:
  // The listener keeps a reference to the counter, so the counter must outlive the button; the
  // fixture's own members do. With a null parent the button goes straight under the canvas.
  Button* MakeButton(const std::string& name, glm::vec2 at, glm::vec2 size, int& clicks,
                     SceneObject* parent = nullptr) {
    SceneObject* o = ImagePanel(name, at, size, parent);
    auto* b = o->AddComponent<Button>();
    b->onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  int clicksA = 0, clicksB = 0;
};

TEST_F(EventSystemTest, TapClicksTheButtonUnderTheFinger) {
  MakeButton("A", {-200, 0}, {200, 100}, clicksA);
  MakeButton("B", {200, 0}, {200, 100}, clicksB);
  // B covers x from 100 to 300 and y from -50 to 50, so (200, 10) is inside it. A ends at x =
  // -100, which leaves the centre in the gap.
  Tap(Screen({200, 10}));
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);
  Tap(Screen({0, 0}));  // between them: nothing
  EXPECT_EQ(clicksA + clicksB, 1);
}

TEST_F(EventSystemTest, LaterSiblingIsOnTopAndMovingToLastBringsToFront) {
  Button* a = MakeButton("A", {0, 0}, {300, 300}, clicksA);
  MakeButton("B", {0, 0}, {300, 300}, clicksB);
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksB, 1);
  // The two rectangles are identical, so sibling order alone decides. B was created last and took
  // the first tap; now A comes last.
  a->object().SetAsLastSibling();
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 1);
}

TEST_F(EventSystemTest, ActiveBlockerSwallowsEveryPressUntilHidden) {
  MakeButton("A", {0, 0}, {300, 300}, clicksA);
  // The blocker is given no size and no image here: being active is enough to swallow a press at
  // the centre.
  SceneObject* blocker = CreateObject("Raycast", &canvas->object());
  blocker->AddComponent<Blocker>();
  EXPECT_TRUE(Blocker::AnyActive());
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 0);
  blocker->SetActive(false);
  EXPECT_FALSE(Blocker::AnyActive());
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, HeldPressStillGetsItsReleaseWhenABlockerAppears) {
  Button* lane = MakeButton("Lane", {0, 0}, {300, 300}, clicksA);
  int downs = 0, ups = 0;
  lane->onPointerDown.AddListener([&] { ++downs; });
  lane->onPointerUp.AddListener([&] { ++ups; });
  EventSystem::Get().PointerDown(3, Screen({0, 0}));
  EXPECT_TRUE(lane->IsPressed());
  // The blocker arrives between press and release. The lane must still hear the release, or it
  // would stay pressed.
  CreateObject("Raycast", &canvas->object())->AddComponent<Blocker>();
  EventSystem::Get().PointerUp(3, Screen({0, 0}));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicksA, 0);  // no click through a blocker
  EXPECT_FALSE(lane->IsPressed());
}

TEST_F(EventSystemTest, FullScreenImageAboveStopsPressesEvenWhenTransparent) {
  MakeButton("A", {0, 0}, {300, 300}, clicksA);
  SceneObject* cover = ImagePanel("Fade", {0, 0}, {1080, 1920});
  // Alpha plays no part in hit testing: the cover, a later sibling of A, still takes the press.
  // Clearing raycastTarget is what lets it through.
  cover->GetComponent<Image>()->SetAlpha(0.0f);
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 0);
  cover->GetComponent<Image>()->raycastTarget = false;
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, NonInteractableButtonIgnoresPressesAndStillCoversWhatIsBelow) {
  MakeButton("Below", {0, 0}, {300, 300}, clicksA);
  Button* top = MakeButton("Top", {0, 0}, {300, 300}, clicksB);
  // A locked button still takes the hit, so the press does not fall through to the button below,
  // and neither counter moves.
  top->SetInteractable(false);
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 0);
  EXPECT_EQ(top->CurrentTint(), top->disabledColor);
  top->SetEnabled(false);  // a switched-off button component ignores presses as well
  // Made interactable again so that the disabled component is the one thing left to stop the
  // second tap.
  top->SetInteractable(true);
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksB, 0);
}

TEST_F(EventSystemTest, PressOnALabelGoesToTheButtonAbove) {
  Button* b = MakeButton("Play", {0, 0}, {400, 200}, clicksA);
  // The icon has an image of its own and lies over the button's centre, so it is what the finger
  // hits. The press then goes up to the parent that has the button.
  ImagePanel("Icon", {0, 0}, {100, 100}, &b->object());
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, ReleaseAwayFromTheButtonIsNoClick) {
  MakeButton("A", {0, 0}, {200, 200}, clicksA);
  EventSystem::Get().PointerDown(0, Screen({0, 0}));
  // The button reaches 100 units from the centre, so a release at (400, 400) is well outside it.
  EventSystem::Get().PointerUp(0, Screen({400, 400}));
  EXPECT_EQ(clicksA, 0);
}

TEST_F(EventSystemTest, HiddenObjectsAndLockedGroupsTakeNoPresses) {
  Button* a = MakeButton("A", {0, 0}, {200, 200}, clicksA);
  a->object().SetActive(false);
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 0);
  a->object().SetActive(true);
  // The holder has no image, just a rectangle and later a group. It is centred on the canvas, so A
  // is still under the tap after it moves there.
  SceneObject* holder = Panel("Holder", {0, 0}, {1080, 1920});
  a->object().SetParent(holder);
  auto* group = holder->AddComponent<Group>();
  group->interactable = false;
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 0);
  group->interactable = true;
  // Each flag is switched off while the other is on, which shows that either one alone keeps
  // presses from the child.
  group->blocksRaycasts = false;
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 0);
  group->blocksRaycasts = true;
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, RotatedAndScaledRectanglesAreHitWhereTheyAre) {
  Button* b = MakeButton("Bar", {0, 0}, {400, 40}, clicksA);
  // Turned by 90 degrees, the 400 by 40 bar covers x from -20 to 20 and y from -200 to 200: (0,
  // 150) hits and (150, 0) misses.
  b->transform().SetLocalEulerAngles({0, 0, 90});  // now tall and thin
  Tap(Screen({0, 150}));
  EXPECT_EQ(clicksA, 1);
  Tap(Screen({150, 0}));
  EXPECT_EQ(clicksA, 1);
  b->transform().SetLocalEulerAngles({0, 0, 0});
  // At half scale the bar reaches 100 units to each side, so 150 misses and 90 hits.
  b->transform().SetLocalScale({0.5f, 0.5f, 1});
  Tap(Screen({150, 0}));
  EXPECT_EQ(clicksA, 1);
  Tap(Screen({90, 0}));
  EXPECT_EQ(clicksA, 2);
}

}  // namespace

namespace {

TEST_F(EventSystemTest, ASecondPressOfTheSameFingerEndsTheFirstWithoutAClick) {
  Button* b = MakeButton("A", {0, 0}, {300, 300}, clicksA);
  int ups = 0;
  b->onPointerUp.AddListener([&] { ++ups; });
  EventSystem::Get().PointerDown(1, Screen({0, 0}));
  // The first press is closed with a pointer up but no click, and a new press begins. That new
  // press is what CancelAllPointers ends below, which makes the second up.
  EventSystem::Get().PointerDown(1, Screen({0, 0}));  // the release was lost
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(clicksA, 0);
  EventSystem::Get().CancelAllPointers();
  EXPECT_EQ(ups, 2);
  EXPECT_EQ(clicksA, 0);
  EXPECT_FALSE(b->IsPressed());
}

TEST_F(EventSystemTest, ACanvasInsideTheCanvasIsAnOrdinaryObject) {
  SceneObject* screen = Panel("Settings", {0, 0}, {1080, 1920});
  screen->AddComponent<Canvas>();
  MakeButton("Accept", {0, -300}, {300, 100}, clicksA, screen);
  // The nested canvas is active but is not listed beside the outer one, and the button inside it
  // still gets its tap.
  EXPECT_EQ(Canvas::ActiveInOrder(), (std::vector<Canvas*>{canvas}));
  Tap(Screen({0, -300}));
  EXPECT_EQ(clicksA, 1);
}

}  // namespace
