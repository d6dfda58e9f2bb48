/*
 * Checks how a camera turns world points into window pixels and pixels back into rays, and which
 * camera counts as the main one. The fixture sets a 540 by 960 window before each test, so the
 * expected centre is (270, 480). Each test adds its cameras to the fixture's scene through one
 * helper and then changes the lens, the resolution or the active state where it needs to.
 */
#include <gtest/gtest.h>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CameraTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Screen::SetWindowSize(540, 960);
  }
  Camera* AddCamera(glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
    SceneObject* o = scene().CreateObject("Camera");
    o->transform().SetPosition(position);
    o->transform().SetEulerAngles(euler);
    return o->AddComponent<Camera>();
  }
};

TEST_F(CameraTest, APointStraightAheadIsAtTheScreenCentre) {
  Camera* camera = AddCamera({0, 0, -5});
  const glm::vec3 p = camera->WorldToScreenPoint({0, 0, 3});
  EXPECT_NEAR(p.x, 270, 1e-3f);
  EXPECT_NEAR(p.y, 480, 1e-3f);
  // The z result is the distance along the view in world units: from -5 to 3 is 8.
  EXPECT_NEAR(p.z, 8, 1e-3f);
}

TEST_F(CameraTest, RightIsRightAndUpIsUpOnTheScreen) {
  Camera* camera = AddCamera({0, 0, -5});
  EXPECT_GT(camera->WorldToScreenPoint({1, 0, 0}).x, 270);
  EXPECT_LT(camera->WorldToScreenPoint({0, 1, 0}).y, 480);  // y grows downwards
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -6}).z, 0);   // behind the camera
}

TEST_F(CameraTest, TheVerticalFieldOfViewSpansTheScreenHeight) {
  Camera* camera = AddCamera({0, 0, 0});
  camera->fieldOfView = 90;
  // At 90°, a point one unit up at one unit ahead is on the top edge.
  EXPECT_NEAR(camera->WorldToScreenPoint({0, 1, 1}).y, 0, 1e-2f);
  // Half of 60° has a tangent of about 0.577, so a slope of 1 lands at 480 - 480 / 0.577, about
  // -351: points outside the window are not clamped to it.
  camera->fieldOfView = 60;
  EXPECT_LT(camera->WorldToScreenPoint({0, 1, 1}).y, 0);  // 45° up: off the top now
}

TEST_F(CameraTest, ScreenRaysGoBackThroughTheirPoint) {
  Camera* camera = AddCamera({0, 9, -9}, {50, 10, 0});
  for (glm::vec2 screen : {glm::vec2(270, 480), glm::vec2(10, 20), glm::vec2(530, 900)}) {
    const ViewRay ray = camera->ScreenPointToRay(screen);
    // Whatever the positive distance, a point on the ray must project back onto the pixel it came
    // from.
    const glm::vec3 far = ray.origin + ray.direction * 7.0f;
    const glm::vec3 back = camera->WorldToScreenPoint(far);
    EXPECT_NEAR(back.x, screen.x, 0.05f);
    EXPECT_NEAR(back.y, screen.y, 0.05f);
  }
  EXPECT_NEAR(
      glm::dot(camera->ScreenPointToRay({270, 480}).direction, camera->transform().Forward()), 1.0f,
      1e-4f);
}

TEST_F(CameraTest, TheMainCameraIsTheFirstActiveOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = AddCamera({0, 0, 0});
  Camera* second = AddCamera({1, 0, 0});
  EXPECT_EQ(Camera::main(), first);
  first->object().SetActive(false);
  EXPECT_EQ(Camera::main(), second);
  // The choice is not sticky: once active again, the first camera takes over from the second.
  first->object().SetActive(true);
  EXPECT_EQ(Camera::main(), first);
}

}  // namespace

namespace {

TEST_F(CameraTest, ScreenPointsStayInWindowPixelsAtALowerResolution) {
  Camera* camera = AddCamera({0, 0, -5});
  // Half the resolution on each side must not move the centre to (135, 240).
  Screen::SetResolution(270, 480);
  const glm::vec3 p = camera->WorldToScreenPoint({0, 0, 0});
  EXPECT_NEAR(p.x, 270, 1e-3f);
  EXPECT_NEAR(p.y, 480, 1e-3f);
}

}  // namespace
