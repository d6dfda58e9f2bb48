/*
 * Checks when a camera's depth texture mode takes effect and how it is read from content. The
 * first two tests build an inactive object, set the field and then activate it, comparing the
 * applied mode before and after; the last one builds the object from JSON.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/resources/ResourceStore.h"
#include "game/presentation/CameraDepthTextureMode.h"
#include "support/EngineFixture.h"

namespace {

using game::CameraDepthTextureMode;
using game::DepthTextureMode;

class CameraDepthTextureModeTest : public testing_support::EngineFixture {};

TEST_F(CameraDepthTextureModeTest, AppliesTheSceneModeToTheCameraOnItsObjectWhenCreated) {
  engine::SceneObject* camera = scene().CreateObject("Camera");
  camera->SetActive(false);  // created once active, like a scene object with its fields set
  camera->AddComponent<engine::Camera>();
  auto* mode = camera->AddComponent<CameraDepthTextureMode>();
  // The field has to be set before the activation below, because that is the moment the mode is
  // applied.
  mode->depthTextureMode = DepthTextureMode::DepthNormals;
  EXPECT_EQ(mode->appliedMode(), DepthTextureMode::None);
  camera->SetActive(true);
  EXPECT_EQ(mode->appliedMode(), DepthTextureMode::DepthNormals);
}

TEST_F(CameraDepthTextureModeTest, WithoutACameraNothingIsApplied) {
  engine::SceneObject* holder = scene().CreateObject("Holder");
  // Activated in the same way as above, so the missing Camera is the only reason the mode stays
  // None.
  holder->SetActive(false);
  auto* mode = holder->AddComponent<CameraDepthTextureMode>();
  mode->depthTextureMode = DepthTextureMode::Depth;
  holder->SetActive(true);
  EXPECT_EQ(mode->appliedMode(), DepthTextureMode::None);
}

TEST_F(CameraDepthTextureModeTest, TheModeIsReadByNameFromContent) {
  const engine::Json description = engine::Json::parse(R"({
    "name": "Camera",
    "components": [ { "type": "Camera" },
                    { "type": "CameraDepthTextureMode", "depthTextureMode": "motionVectors" } ]
  })");
  engine::SceneObject* camera =
      engine::ResourceStore::Get().Build(description, "CameraDepthTextureModeTest", nullptr);
  ASSERT_NE(camera, nullptr);
  auto* mode = camera->GetComponent<CameraDepthTextureMode>();
  ASSERT_NE(mode, nullptr);
  // Content spells the value in lower camel case, "motionVectors". This checks the field, not the
  // applied mode.
  EXPECT_EQ(mode->depthTextureMode, DepthTextureMode::MotionVectors);
}

}  // namespace
