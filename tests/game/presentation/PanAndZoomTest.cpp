#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "PresentationFixture.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceEvents.h"
#include "engine/render/Camera.h"
#include "game/core/Const.h"
#include "game/presentation/PanAndZoom.h"

namespace {

using engine::DeviceEvents;
using engine::Input;
using engine::MouseButton;
using engine::PointerPhase;
using engine::SceneObject;
using game::PanAndZoom;
using game::UISTATE;

constexpr float kBaseFov = 50.0f;
constexpr float kEps = 1e-3f;
constexpr float kWidth = 540.0f;  // the test screen
constexpr float kHeight = 960.0f;
const glm::vec3 kStart{0.0f, 5.7f, -3.0f};

class PanAndZoomTest : public presentation_test::PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    MakeServices();
    gm->baseFOV = kBaseFov;
    ui->currState = UISTATE::PREPSCREEN;
    SceneObject* rigObject = scene().CreateObject("CameraRig");
    rigObject->transform().SetPosition(kStart);
    cam = scene().CreateObject("Camera", rigObject)->AddComponent<engine::Camera>();
    cam->fieldOfView = kBaseFov;
    pan = rigObject->AddComponent<PanAndZoom>();
    Frames(1);
  }
  void WideBounds() {
    pan->BoundsX = {-100.0f, 100.0f};
    pan->BoundsZ = {-100.0f, 100.0f};
  }
  glm::vec3 Position() const { return pan->transform().position(); }
  // One frame with these finger events (device finger ids), posted as the touch screen's own
  // SDL events, so they take the whole input path.
  void Touch(std::initializer_list<std::tuple<int, PointerPhase, glm::vec2>> events) {
    for (const auto& [finger, phase, at] : events) {
      if (phase == PointerPhase::Began) {
        DeviceEvents::TouchDown(finger, at);
      } else if (phase == PointerPhase::Ended) {
        DeviceEvents::TouchUp(finger, at);
      } else {
        DeviceEvents::TouchMove(finger, at);
      }
    }
    Frames(1);
  }

  engine::Camera* cam = nullptr;
  PanAndZoom* pan = nullptr;
};

TEST_F(PanAndZoomTest, FindsItsCameraAndLimitsZoomToSixtyPercentOfTheBaseView) {
  EXPECT_EQ(pan->cam.get(), cam);
  EXPECT_NEAR(pan->ZoomBounds[0], 0.6f * kBaseFov, kEps);
  EXPECT_NEAR(pan->ZoomBounds[1], kBaseFov, kEps);
}

struct ClampCase {
  float value;
  float lower;
  float upper;
  float result;
};

class PanClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(PanClampTest, TestsTheLowerBoundFirst) {
  const ClampCase& c = GetParam();
  EXPECT_EQ(PanAndZoom::ClampLowerFirst(c.value, c.lower, c.upper), c.result);
}

// The first rows are the initial x bounds, the others the initial z bounds, whose lower value
// is above the upper: below -2 gives -2 and anything else -4.
INSTANTIATE_TEST_SUITE_P(
    Bounds, PanClampTest,
    ::testing::Values(ClampCase{-12.0f, -10.0f, 5.0f, -10.0f}, ClampCase{7.0f, -10.0f, 5.0f, 5.0f},
                      ClampCase{3.0f, -10.0f, 5.0f, 3.0f}, ClampCase{-10.0f, -10.0f, 5.0f, -10.0f},
                      ClampCase{-5.0f, -2.0f, -4.0f, -2.0f}, ClampCase{-3.0f, -2.0f, -4.0f, -2.0f},
                      ClampCase{-2.0f, -2.0f, -4.0f, -4.0f}, ClampCase{-1.0f, -2.0f, -4.0f, -4.0f},
                      ClampCase{6.0f, -2.0f, -4.0f, -4.0f}));

TEST_F(PanAndZoomTest, APanBeyondTheInitialBoundsEndsOnThem) {
  pan->lastPanPosition = {300.0f, 500.0f, 0.0f};
  pan->PanCamera({300.0f + kWidth * 0.75f, 500.0f, 0.0f});  // 15 units to the left
  EXPECT_NEAR(Position().x, -10.0f, kEps);
  // z with the inverted initial bounds: the rig stood at -3, below -2, so it ends at -2.
  EXPECT_NEAR(Position().z, -2.0f, kEps);
  pan->PanCamera({300.0f - kWidth * 0.5f, 500.0f, 0.0f});  // from -10, 25 units to the right
  EXPECT_NEAR(Position().x, 5.0f, kEps);
  EXPECT_NEAR(Position().z, -4.0f, kEps);  // -2 is not below -2: it goes to the upper bound
  EXPECT_NEAR(Position().y, kStart.y, kEps);
}

TEST_F(PanAndZoomTest, TheFieldFollowsTheFingerAndHeightNeverChanges) {
  WideBounds();
  Touch({{7, PointerPhase::Began, {270, 480}}});
  EXPECT_EQ(Position(), kStart);                            // a touch that begins only records
  Touch({{7, PointerPhase::Moved, {270 + 54, 480 - 96}}});  // right and up
  EXPECT_NEAR(Position().x, kStart.x - 2.0f, kEps);         // a tenth of the width: 2 units
  EXPECT_NEAR(Position().z, kStart.z - 2.0f, kEps);         // up the screen: the rig moves back
  EXPECT_NEAR(Position().y, kStart.y, kEps);
  Touch({{7, PointerPhase::Moved, {270 + 54, 480 - 96}}});  // held still: no move
  EXPECT_NEAR(Position().x, kStart.x - 2.0f, kEps);
  Touch({{7, PointerPhase::Ended, {270, 480}}});  // a lifted finger does nothing
  EXPECT_NEAR(Position().x, kStart.x - 2.0f, kEps);
}

TEST_F(PanAndZoomTest, APinchZoomsOnlyFromItsSecondFrame) {
  Touch({{1, PointerPhase::Began, {200, 500}}, {2, PointerPhase::Began, {300, 500}}});
  EXPECT_EQ(cam->fieldOfView, kBaseFov);
  EXPECT_TRUE(pan->wasZoomingLastFrame);
  Touch({{1, PointerPhase::Moved, {198, 500}}, {2, PointerPhase::Moved, {303, 500}}});
  EXPECT_NEAR(cam->fieldOfView, kBaseFov - 5.0f * PanAndZoom::ZoomSpeedTouch, kEps);
  Touch({{1, PointerPhase::Moved, {199, 500}}, {2, PointerPhase::Moved, {302, 500}}});
  EXPECT_NEAR(cam->fieldOfView, kBaseFov - 3.0f * PanAndZoom::ZoomSpeedTouch, kEps);
}

TEST_F(PanAndZoomTest, LiftingAFingerEndsThePinchAndANewOneStartsWithoutAJump) {
  Touch({{1, PointerPhase::Began, {200, 500}}, {2, PointerPhase::Began, {300, 500}}});
  Touch({{2, PointerPhase::Ended, {300, 500}}});  // still two touches in this frame
  Frames(1);                                      // one left: the pinch is over
  EXPECT_FALSE(pan->wasZoomingLastFrame);
  Touch({{3, PointerPhase::Began, {500, 500}}});  // far from where the second finger was
  EXPECT_EQ(cam->fieldOfView, kBaseFov);
  Touch({{1, PointerPhase::Moved, {202, 500}}, {3, PointerPhase::Moved, {502, 500}}});
  EXPECT_EQ(cam->fieldOfView, kBaseFov);  // same distance: no zoom
}

TEST_F(PanAndZoomTest, TheFingerLeftFromAPinchPansOnlyWhenItStartedThePan) {
  WideBounds();
  // A pan by the first finger (pointer 0) leaves its last position at (110, 100).
  Touch({{1, PointerPhase::Began, {100, 100}}});
  Touch({{1, PointerPhase::Moved, {110, 100}}});
  Touch({{1, PointerPhase::Ended, {110, 100}}});
  Frames(1);
  const glm::vec3 afterPan = Position();

  // A pinch, then the second finger (pointer 1) stays alone: it is not the pan's finger.
  Touch({{4, PointerPhase::Began, {300, 500}}, {5, PointerPhase::Began, {200, 500}}});
  Touch({{4, PointerPhase::Ended, {300, 500}}});
  Touch({{5, PointerPhase::Moved, {150, 500}}});
  EXPECT_EQ(Position(), afterPan);
  Touch({{5, PointerPhase::Ended, {150, 500}}});
  Frames(1);

  // Again, but the first finger (pointer 0) stays: it pans from the last pan's position.
  Touch({{4, PointerPhase::Began, {300, 500}}, {5, PointerPhase::Began, {200, 500}}});
  EXPECT_EQ(pan->panFingerId, 0);
  Touch({{5, PointerPhase::Ended, {200, 500}}});
  Touch({{4, PointerPhase::Moved, {305, 500}}});
  EXPECT_NEAR(Position().x, afterPan.x + (110.0f - 305.0f) / kWidth * pan->PanSpeed, kEps);
  EXPECT_NEAR(Position().z, afterPan.z - (100.0f - 500.0f) / kHeight * pan->PanSpeed, kEps);
}

TEST_F(PanAndZoomTest, ZoomingNeverLeavesSixtyToOneHundredPercentOfTheBaseView) {
  Touch({{1, PointerPhase::Began, {260, 500}}, {2, PointerPhase::Began, {280, 500}}});
  Touch({{1, PointerPhase::Moved, {10, 500}}, {2, PointerPhase::Moved, {530, 500}}});
  EXPECT_NEAR(cam->fieldOfView, 0.6f * kBaseFov, kEps);
  Touch({{1, PointerPhase::Moved, {269, 500}}, {2, PointerPhase::Moved, {271, 500}}});
  EXPECT_NEAR(cam->fieldOfView, kBaseFov, kEps);
  pan->ZoomCamera(-100.0f, PanAndZoom::ZoomSpeedMouse);
  EXPECT_NEAR(cam->fieldOfView, kBaseFov, kEps);
}

TEST_F(PanAndZoomTest, TheMouseDragsAndTheWheelZooms) {
  WideBounds();
  DeviceEvents::MouseButton(MouseButton::Left, true, {100, 100});
  Frames(1);
  EXPECT_EQ(Position(), kStart);
  DeviceEvents::MouseMove({154, 100});
  Frames(1);
  EXPECT_NEAR(Position().x, kStart.x - 2.0f, kEps);
  DeviceEvents::MouseButton(MouseButton::Left, false, {154, 100});
  DeviceEvents::Wheel(2.0f);
  Frames(1);
  EXPECT_NEAR(cam->fieldOfView, kBaseFov - 2.0f * PanAndZoom::ZoomSpeedMouse, kEps);
  DeviceEvents::Wheel(-1.0f);
  Frames(1);
  EXPECT_NEAR(cam->fieldOfView, kBaseFov - PanAndZoom::ZoomSpeedMouse, kEps);
}

TEST_F(PanAndZoomTest, OutsideThePreparationScreenNothingMoves) {
  WideBounds();
  ui->currState = UISTATE::BATTLE;
  Touch({{1, PointerPhase::Began, {100, 100}}});
  Touch({{1, PointerPhase::Moved, {200, 200}}});
  DeviceEvents::Wheel(3.0f);
  Frames(1);
  EXPECT_EQ(Position(), kStart);
  EXPECT_EQ(cam->fieldOfView, kBaseFov);
}

}  // namespace
