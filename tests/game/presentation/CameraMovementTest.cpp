/*
 * Checks the camera poses and the camera shake on a two-level setup: a rig that the poses move and
 * turn, and a camera below it that carries the field of view and the shake. Each pose starts
 * tweens, the tests step frames and then read position, rotation and field of view. Much of what
 * is checked is which object's tweens a pose stops, since a pose can cut short the rig's tweens
 * and still leave the camera's running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>

#include "PresentationFixture.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/battle/CameraShake.h"
#include "game/presentation/CameraMovement.h"

namespace {

using engine::SceneObject;
using engine::TweenManager;
using game::CameraMovement;

constexpr float kBaseFov = 50.0f;
constexpr float kEps = 1e-3f;
const glm::vec3 kScenePosition{0.0f, 5.7f, -7.56f};
const glm::vec3 kSceneRotation{50.0f, 0.0f, 0.0f};

class CameraMovementTest : public presentation_test::PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    MakeServices();
    SceneObject* rigObject = scene().CreateObject("CameraRig");
    rigObject->transform().SetPosition(kScenePosition);
    rigObject->transform().SetEulerAngles(kSceneRotation);
    rig = rigObject->AddComponent<CameraMovement>();
    // As a child of the rig, the camera keeps its local position when a pose moves the rig, so any
    // local offset seen in these tests comes from the shake or from the test itself.
    cam = scene().CreateObject("Camera", rigObject)->AddComponent<engine::Camera>();
    gm->cam = cam;
    gm->camMove = rig;
    gm->baseFOV = kBaseFov;
    cam->fieldOfView = kBaseFov;
    Frames(1);  // the rig records its scene rotation
  }
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  glm::vec3 Position() const { return rig->transform().position(); }
  glm::vec3 Euler() const { return rig->transform().eulerAngles(); }

  static void ExpectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, kEps);
    EXPECT_NEAR(a.y, b.y, kEps);
    EXPECT_NEAR(a.z, b.z, kEps);
  }

  CameraMovement* rig = nullptr;
  engine::Camera* cam = nullptr;
};

TEST_F(CameraMovementTest, TheSceneRotationBecomesTheDefault) {
  ExpectNear(rig->cameraDefault, kSceneRotation);
}

TEST_F(CameraMovementTest, TheMenuPoseIsAtOnceAndKeepsTheFieldOfView) {
  cam->fieldOfView = 33.0f;  // a zoom left over from the preparation screen
  rig->CameraMenu();
  ExpectNear(Position(), CameraMovement::kMenuPosition);
  ExpectNear(Euler(), CameraMovement::kMenuRotation);
  // The pose was already checked before any frame ran. This wait is longer than the one-second
  // poses, so a field of view tween started by mistake would show.
  Seconds(1.5f);
  EXPECT_EQ(cam->fieldOfView, 33.0f);
}

TEST_F(CameraMovementTest, TheGamePoseTakesOneSecondAndUndoesPanAndZoom) {
  rig->CameraMenu();
  rig->transform().SetPosition({1.5f, 3.2f, -5.5f});  // panned
  cam->fieldOfView = 35.0f;                           // zoomed
  rig->CameraGame();
  // Halfway through, the height must lie between the panned 3.2 and the final 5.7, and the field
  // of view between 35 and 50, which rules out a jump to the end.
  Seconds(0.5f);
  EXPECT_GT(Position().y, 3.2f);
  EXPECT_LT(Position().y, 5.7f);
  EXPECT_GT(cam->fieldOfView, 35.0f);
  EXPECT_LT(cam->fieldOfView, kBaseFov);
  Seconds(0.52f);
  ExpectNear(Position(), CameraMovement::kGamePosition);
  ExpectNear(Euler(), kSceneRotation);
  EXPECT_NEAR(cam->fieldOfView, kBaseFov, kEps);
}

TEST_F(CameraMovementTest, TheWinPoseMovesOnlyAndLetsAFieldOfViewTweenFinish) {
  cam->fieldOfView = 35.0f;
  rig->CameraGame();
  Seconds(0.3f);
  const glm::vec3 turned = Euler();
  rig->CameraWin();
  // The win pose needs its own full second from here, while the field of view tween started 0.3 s
  // earlier and ends within the same wait.
  Seconds(1.02f);
  ExpectNear(Position(), CameraMovement::kWinPosition);
  ExpectNear(Euler(), turned);                    // the game pose's turn was stopped where it was
  EXPECT_NEAR(cam->fieldOfView, kBaseFov, kEps);  // the camera's own tween ran on
}

TEST_F(CameraMovementTest, TheLosePoseIsTheMenuPoseOverOneSecondWithTheBaseFieldOfView) {
  cam->fieldOfView = 40.0f;
  rig->CameraLose();
  Seconds(0.5f);
  EXPECT_GT(Euler().x, kSceneRotation.x);
  EXPECT_LT(Euler().x, CameraMovement::kMenuRotation.x);
  Seconds(0.52f);
  ExpectNear(Position(), CameraMovement::kMenuPosition);
  ExpectNear(Euler(), CameraMovement::kMenuRotation);
  EXPECT_NEAR(cam->fieldOfView, kBaseFov, kEps);
}

TEST_F(CameraMovementTest, APoseStopsTheEarlierPoseWithoutFinishingIt) {
  rig->CameraMenu();
  rig->CameraGame();
  rig->CameraWin();  // before the game pose has moved at all
  Seconds(1.1f);
  ExpectNear(Position(), CameraMovement::kWinPosition);
  // The win pose has no turn of its own, so the rotation set by the menu pose remains once the
  // game pose is stopped.
  ExpectNear(Euler(), CameraMovement::kMenuRotation);
}

TEST_F(CameraMovementTest, TheMenuPoseStopsARunningMove) {
  rig->CameraWin();
  Seconds(0.3f);
  rig->CameraMenu();
  // Outlasts the 0.7 s that the win move had left, so a surviving tween would have pulled the rig
  // away.
  Seconds(1.0f);
  ExpectNear(Position(), CameraMovement::kMenuPosition);
}

TEST_F(CameraMovementTest, GameAndLosePosesStopTheCamerasShake) {
  game::CameraShake::Shake(game::CameraShake::kBaseDuration, game::CameraShake::kBaseStrength);
  EXPECT_EQ(TweenManager::CountFor(cam->object()), 1);
  // The count stays at 1 because the pose removes the shake and adds its field of view tween. The
  // second shake then makes it 2, and the win pose leaves both in place.
  rig->CameraGame();
  EXPECT_EQ(TweenManager::CountFor(cam->object()), 1);  // only the field of view now
  game::CameraShake::Shake(game::CameraShake::kTowerDuration, game::CameraShake::kTowerStrength);
  rig->CameraWin();  // the rig's tweens only
  EXPECT_EQ(TweenManager::CountFor(cam->object()), 2);
}

// However a shake is cut short (a second shake, a pose that stops the camera's tweens), the
// camera ends where it rests on the rig.
TEST_F(CameraMovementTest, AnInterruptedShakeLeavesTheCameraAtRest) {
  // Not zero on purpose: a shake that reset the camera to the rig's origin, and not to where it
  // rested, would fail here.
  const glm::vec3 rest{0.0f, 0.3f, -0.2f};
  const struct {
    const char* name;
    std::function<void(CameraMovement&)> interrupt;
  } cases[] = {
      {"a second shake",
       [](CameraMovement&) {
         game::CameraShake::Shake(game::CameraShake::kTowerDuration,
                                  game::CameraShake::kTowerStrength);
       }},
      {"the game pose", [](CameraMovement& r) { r.CameraGame(); }},
      {"the lose pose", [](CameraMovement& r) { r.CameraLose(); }},
      {"the win pose", [](CameraMovement& r) { r.CameraWin(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cam->transform().SetLocalPosition(rest);
    game::CameraShake::Shake(game::CameraShake::kBaseDuration, game::CameraShake::kBaseStrength);
    Frames(5);
    // Makes sure the camera really is off its rest position, or the interruption would prove
    // nothing.
    ASSERT_GT(glm::length(cam->transform().localPosition() - rest), 1e-3f);  // mid-shake
    c.interrupt(*rig);
    // Long enough for the one-second poses to end as well. The rig then stays where the case left
    // it, which does not matter to the next one, as only the camera's local position is compared.
    Seconds(1.1f);
    ExpectNear(cam->transform().localPosition(), rest);
  }
}

struct ShakeCase {
  float duration;
  float strength;
};

class CameraShakeTest : public CameraMovementTest,
                        public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(CameraShakeTest, JittersTheCameraWithinItsStrengthAndComesBack) {
  const glm::vec3 rigBefore = Position();
  game::CameraShake::Shake(GetParam().duration, GetParam().strength);
  float largest = 0.0f;
  // Runs two frames beyond the duration so that the last step, which brings the camera back, has
  // been taken: a shake of 0.5 s would get 32 frames.
  for (int i = 0; i < static_cast<int>(GetParam().duration * 60.0f) + 2; ++i) {
    Frames(1);
    // The camera rests at the rig's origin in this fixture, so the length of its local position is
    // its distance from rest.
    largest = std::max(largest, glm::length(cam->transform().localPosition()));
  }
  EXPECT_GT(largest, 0.0f);
  EXPECT_LE(largest, GetParam().strength + kEps);
  ExpectNear(cam->transform().localPosition(), glm::vec3(0.0f));
  ExpectNear(Position(), rigBefore);  // the rig itself never shakes
}

INSTANTIATE_TEST_SUITE_P(Shakes, CameraShakeTest,
                         ::testing::Values(ShakeCase{game::CameraShake::kTowerDuration,
                                                     game::CameraShake::kTowerStrength},
                                           ShakeCase{game::CameraShake::kBaseDuration,
                                                     game::CameraShake::kBaseStrength}));

}  // namespace
