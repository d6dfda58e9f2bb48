/*
 * Sends text commands to the engine's Automation object and checks what they do to a camera rig,
 * its zoom and the reported sounds and effects. Run executes one command line, after which the
 * tests read the rig, the camera or the pointer list directly. State() also closes a reporting
 * period: its "since" section covers what happened after the previous call, so some calls are made
 * just to discard older entries.
 */
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/automation/Automation.h"
#include "engine/render/Camera.h"
#include "game/core/GameAutomation.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/PanAndZoom.h"
#include "game/presentation/ParticleManager.h"
#include "game/presentation/PresentationAutomation.h"

namespace {

using engine::Automation;
using engine::SceneObject;

constexpr float kEps = 1e-3f;

class PresentationAutomationTest : public presentation_test::PresentationFixture {
 protected:
  void SetUp() override {
    PresentationFixture::SetUp();
    game::GameAutomation::Register(Automation::Get());
    MakeServices();
    gm->baseFOV = 50.0f;
    ui->currState = game::UISTATE::PREPSCREEN;
    SceneObject* rigObject = scene().CreateObject("CameraRig");
    cam = scene().CreateObject("Camera", rigObject)->AddComponent<engine::Camera>();
    cam->fieldOfView = 50.0f;
    pan = rigObject->AddComponent<game::PanAndZoom>();
    // Bounds this wide keep the expected pan of -2 far from either limit.
    pan->BoundsX = {-100.0f, 100.0f};
    pan->BoundsZ = {-100.0f, 100.0f};
    Frames(1);
    Automation::Get().State();  // empties the since sections
  }
  // An empty result becomes a null value, so is_null() in the tests means that no error object
  // came back.
  static engine::OrderedJson Run(const std::string& line) {
    return Automation::Get().Execute(line).value_or(engine::OrderedJson());
  }

  engine::Camera* cam = nullptr;
  game::PanAndZoom* pan = nullptr;
};

TEST_F(PresentationAutomationTest, ADragPansTheCameraLikeAFinger) {
  // The finger moves 54 in x and -96 in y, a tenth of the 540x960 screen on each axis. Run returns
  // with the whole gesture played, so no Frames call follows.
  EXPECT_TRUE(Run("drag 270 480 324 384 0.5").is_null());
  EXPECT_NEAR(pan->transform().position().x, -2.0f, kEps);
  EXPECT_NEAR(pan->transform().position().z, -2.0f, kEps);
  ASSERT_EQ(engine::Input::Get().pointers().size(), 1u);  // lifted in the last frame
  EXPECT_EQ(engine::Input::Get().pointers()[0].phase, engine::PointerPhase::Ended);
}

TEST_F(PresentationAutomationTest, ADragTakesItsTimeInRealSeconds) {
  const double start = engine::Time::unscaledTime();
  Run("drag 100 100 200 100 1");
  const double took = engine::Time::unscaledTime() - start;
  EXPECT_GE(took, 1.0);
  EXPECT_LT(took, 1.1);
}

TEST_F(PresentationAutomationTest, AScrollZoomsAtTheNextFrame) {
  EXPECT_TRUE(Run("scroll 2").is_null());
  EXPECT_EQ(cam->fieldOfView, 50.0f);
  Frames(1);
  EXPECT_NEAR(cam->fieldOfView, 50.0f - 2.0f * game::PanAndZoom::ZoomSpeedMouse, kEps);
}

TEST_F(PresentationAutomationTest, BadArgumentsAreErrors) {
  for (const char* line :
       {"drag 1 2 3", "drag 1 2 3 4 x", "drag 1 2 3 4 -1", "scroll", "scroll up", "scroll 1 2"}) {
    const engine::OrderedJson result = Run(line);
    EXPECT_TRUE(result.contains("error")) << line;
  }
}

TEST_F(PresentationAutomationTest, SinceReportsTheSoundsAndEffectsOfThePeriod) {
  SceneObject* services = scene().CreateObject("Presentation");
  auto* audio = services->AddComponent<game::AudioManager>();
  auto* particles = services->AddComponent<game::ParticleManager>();
  engine::ResourceStore::Get().SetRoot(LANEFALL_ASSETS_DIR);
  bool loaded = false;
  // The inputs are parameters, not captures: the closure dies with this statement while the
  // coroutine, which keeps its parameters, runs on over later frames.
  audio->StartRoutine([](game::AudioManager* a, bool& flag) -> engine::Routine {
    co_await a->Preload();
    flag = true;
  }(audio, loaded));
  ASSERT_TRUE(FramesUntil([&] { return loaded; }));
  engine::ResourceStore::Get().SetRoot(LANEFALL_TESTS_DIR "/game/presentation/assets");
  Automation::Get().State();

  audio->PlaySFX(game::SFX::ACCEPT);
  // HERO here and NoSuchEffect below are requested too, but the report must leave both out.
  audio->PlaySFX(game::SFX::HERO);
  particles->StartParticle("Spark", {0, 0, 0}, 1.0f);
  particles->StartParticle("NoSuchEffect", {0, 0, 0}, 1.0f);
  Frames(10);
  const engine::OrderedJson since = Automation::Get().State()["since"];
  EXPECT_EQ(since["sfx"], engine::OrderedJson::array({"Accept"}));
  EXPECT_EQ(since["particles"], engine::OrderedJson::array({"Spark"}));
  const engine::OrderedJson next = Automation::Get().State()["since"];
  EXPECT_TRUE(next["sfx"].empty());
  EXPECT_TRUE(next["particles"].empty());
}

}  // namespace
