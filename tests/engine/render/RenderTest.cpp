/*
 * Renders small scenes offscreen and judges them by the pixels read back and by the counters in
 * lastFrame(). The usual path is to add a camera and shapes, run Frames(1), queue UI commands if
 * there are some, and then call Render(), which returns a 540 by 960 image. lastFrame() describes
 * the latest render, so it has to be read before the next one. The Renderer is shared between
 * tests, so those that change its settings put them back. The later tests compare pictures of one
 * scene under different settings: detail by size on the screen, cheaper shading and the reuse of
 * still scenes.
 */
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/ShapeBatch.h"
#include "engine/render/UiPainter.h"
#include "engine/render/WorldText.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

class RenderTest : public testing_support::RenderFixture {
 protected:
  // A camera five units behind the origin, looking along +z.
  Camera* AddCamera() {
    SceneObject* o = scene().CreateObject("Camera");
    o->transform().SetPosition({0, 0, -5});
    return o->AddComponent<Camera>();
  }
  // Unlit by default, so that a covered pixel shows exactly the given colour and can be compared
  // for equality. Lit shapes are judged by ranges or against another render.
  MeshRenderer* AddShape(MeshShape shape, glm::vec3 position, Color color, bool lit = false) {
    SceneObject* o = scene().CreateObject("Shape");
    o->transform().SetPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = shape;
    r->color = color;
    r->lit = lit;
    return r;
  }
};

TEST_F(RenderTest, RedBoxInFrontOfTheCameraFillsTheCentre) {
  AddCamera();
  AddShape(MeshShape::Box, {0, 0, 0}, Rgb(0xFF0000));
  Frames(1);
  const Image image = Render();
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);
  // The box's near face is 4.5 units away, so it reaches about 0.5 / (4.5 × 0.577) × 480 = 92
  // pixels to each side of the centre.
  EXPECT_EQ(PixelAt(image, 270, 480), glm::ivec3(255, 0, 0));
  // The corners see the sky: blue, not red.
  const glm::ivec3 corner = PixelAt(image, 5, 5);
  EXPECT_GT(corner.b, 200);
  EXPECT_LT(corner.r, 200);
}

TEST_F(RenderTest, ABoxOffToTheRightAppearsOnTheRight) {
  AddCamera();
  AddShape(MeshShape::Box, {1.5f, 0, 0}, Rgb(0x00FF00));
  Frames(1);
  const Image image = Render();
  // Projects the box's centre by hand. At 5 units the view reaches 5 × 0.577 × 540 / 960, about
  // 1.62 units, to each side, so 1.5 units right is 249 pixels from the middle: column 519.
  const int right = static_cast<int>(
      540 * 0.5f + 1.5f / (5.0f * std::tan(glm::radians(30.0f)) * 540.0f / 960.0f) * 270.0f);
  EXPECT_EQ(PixelAt(image, right, 480), glm::ivec3(0, 255, 0));
  EXPECT_NE(PixelAt(image, 270, 480), glm::ivec3(0, 255, 0));
}

TEST_F(RenderTest, LitShapesAreShadedByTheSun) {
  AddCamera();
  AddShape(MeshShape::Sphere, {0, 0, 0}, Rgb(0xFF0000), true);
  Frames(1);
  const Image image = Render();
  const glm::ivec3 centre = PixelAt(image, 270, 480);
  EXPECT_GT(centre.r, 120);
  EXPECT_GT(centre.r, centre.g + 60);
  // Lit from above: the top of the sphere is brighter than its bottom.
  const int radiusPixels = static_cast<int>(0.5f / (5.0f * std::tan(glm::radians(30.0f))) * 480);
  // The radius comes to 83 pixels, so the samples lie in rows 405 and 555, eight pixels inside the
  // outline and clear of the sky.
  EXPECT_GT(PixelAt(image, 270, 480 - radiusPixels + 8).r,
            PixelAt(image, 270, 480 + radiusPixels - 8).r);
}

TEST_F(RenderTest, EveryShapeDrawsSomething) {
  for (int shape = 0; shape < kMeshShapeCount; ++shape) {
    // Each shape needs a scene of its own, or the magenta of earlier ones would be counted again.
    Engine::Get().ResetForTests();
    Camera* camera = AddCamera();
    // Look down on the origin, so that the flat plane shows too.
    camera->transform().SetPosition({0, 5 * std::tan(glm::radians(20.0f)), -5});
    // The camera is 5 × tan 20°, about 1.82 units, up and 5 units back, so a downward pitch of 20°
    // aims exactly at the origin.
    camera->transform().SetEulerAngles({20, 0, 0});
    AddShape(static_cast<MeshShape>(shape), {0, 0, 0}, Rgb(0xFF00FF));
    Frames(1);
    const Image image = Render();
    int magenta = 0;
    // Looks at every fourth pixel both ways, 90 × 75 samples. More than 100 hits therefore stand
    // for roughly 1600 covered pixels.
    for (int y = 300; y < 660; y += 4) {
      for (int x = 120; x < 420; x += 4) {
        const glm::ivec3 p = PixelAt(image, x, y);
        magenta += p.r > 200 && p.b > 200 && p.g < 60;
      }
    }
    EXPECT_GT(magenta, 100) << "shape " << shape;
  }
}

TEST_F(RenderTest, ObjectsSharingAShapeDrawInOneCall) {
  AddCamera();
  for (int i = 0; i < 1000; ++i) {
    // Lays out 40 columns and 25 rows, 0.1 apart: i = 41 is column 1, row 1, at (-1.9, -1.1). All
    // are at the same depth and so get the same detail, while their colours differ, which must not
    // split the batch.
    AddShape(MeshShape::Capsule, {(i % 40) * 0.1f - 2.0f, (i / 40) * 0.1f - 1.2f, 2.0f},
             Color(i / 1000.0f, 0.5f, 1.0f - i / 1000.0f, 1.0f), true);
  }
  Frames(1);
  Render();
  EXPECT_EQ(Renderer::Get().lastFrame().sceneDrawCalls, 2);  // the sky and one batch
  // The sky adds a draw call but no instance.
  EXPECT_EQ(Renderer::Get().lastFrame().instances, 1000);
}

TEST_F(RenderTest, WithoutInstancingEveryObjectIsACall) {
  AddCamera();
  for (int i = 0; i < 10; ++i) AddShape(MeshShape::Box, {i * 0.2f - 1.0f, 0, 0}, Rgb(0x3080FF));
  Frames(1);
  Renderer::Get().SetInstancing(false);
  const Image image = Render();
  // Switched back right after the render, because later tests share the Renderer. lastFrame()
  // still describes the render above.
  Renderer::Get().SetInstancing(true);
  // One call for the sky and one for each of the ten boxes.
  EXPECT_EQ(Renderer::Get().lastFrame().sceneDrawCalls, 11);
  EXPECT_EQ(PixelAt(image, 270, 480), glm::ivec3(0x30, 0x80, 0xFF));
}

TEST_F(RenderTest, BlendedShapesShowWhatIsBehind) {
  AddCamera();
  AddShape(MeshShape::Box, {0, 0, 2}, Rgb(0x0000FF));
  MeshRenderer* glass = AddShape(MeshShape::Plane, {0, 0, 0}, Rgb(0xFF0000));
  glass->transform().SetEulerAngles({-90, 0, 0});  // stand the plane up, facing the camera
  glass->alpha = 0.5f;
  Frames(1);
  const glm::ivec3 p = PixelAt(Render(), 270, 480);
  // Half of the red plane over the blue box leaves about 0.5 × 255 of each colour. It only comes
  // out so if the box is already in the picture when the plane is blended.
  EXPECT_NEAR(p.r, 128, 3);
  EXPECT_NEAR(p.b, 128, 3);
}

TEST_F(RenderTest, HiddenObjectsAreNotDrawn) {
  AddCamera();
  MeshRenderer* box = AddShape(MeshShape::Box, {0, 0, 0}, Rgb(0xFF0000));
  Frames(1);
  box->object().SetActive(false);
  Frames(1);
  EXPECT_NE(PixelAt(Render(), 270, 480), glm::ivec3(255, 0, 0));
  EXPECT_EQ(Renderer::Get().lastFrame().instances, 0);
}

TEST_F(RenderTest, AShapeBatchDrawsItsCopiesWithTheRenderersOfTheirShape) {
  AddCamera();
  AddShape(MeshShape::Box, {-1.5f, 0, 0}, Rgb(0x00FF00));
  ShapeBatch batch;
  batch.mesh = MeshShape::Box;
  const glm::mat4 centre = glm::mat4(1.0f);
  const glm::mat4 blended = glm::translate(glm::mat4(1.0f), {1.5f, 0, 0});
  // The batch takes its placement straight from matrices, with no scene object behind it. Alpha
  // travels in each copy's colour, so one batch can hold opaque and blended copies together.
  batch.WriteInstances() = {{centre, Rgb(0xFF0000)}, {blended, Rgb(0xFF0000, 0.5f)}};
  batch.Show();
  Frames(1);
  EXPECT_EQ(PixelAt(Render(), 270, 480), glm::ivec3(255, 0, 0));
  // The opaque copy joins the renderer's call; the blended one is drawn after the scene.
  EXPECT_EQ(Renderer::Get().lastFrame().sceneDrawCalls, 3);
  // The renderer's box and the batch's two copies make three instances; the sky, the opaque boxes
  // and the blended copy make the three calls.
  EXPECT_EQ(Renderer::Get().lastFrame().instances, 3);
  // No frame is run before the next render, so hiding the batch has to work at once. Only the
  // renderer's own box is left.
  batch.Hide();
  EXPECT_NE(PixelAt(Render(), 270, 480), glm::ivec3(255, 0, 0));
  EXPECT_EQ(Renderer::Get().lastFrame().instances, 1);
}

TEST_F(RenderTest, ALowerResolutionStillFillsTheWindow) {
  AddCamera();
  AddShape(MeshShape::Box, {0, 0, 0}, Rgb(0xFF0000));
  // Half the size on each side. The image must still come out at window size, with the box over
  // the same centre pixel.
  Screen::SetResolution(270, 480);
  Frames(1);
  const Image image = Render();
  EXPECT_EQ(image.width, 540);
  EXPECT_EQ(image.height, 960);
  EXPECT_EQ(PixelAt(image, 270, 480), glm::ivec3(255, 0, 0));
}

TEST_F(RenderTest, TheUiDrawsOverTheScene) {
  AddCamera();
  AddShape(MeshShape::Box, {0, 0, 0}, Rgb(0xFF0000));
  Frames(1);
  // The last argument is the corner radius. The top-left arc is centred on (220, 420), and pixel
  // (201, 401) is about 27 pixels from there, beyond the radius of 20, so the red box shows
  // through.
  UiPainter::Get().FillRect({200, 400, 140, 160}, Rgb(0x00FF00), 20);
  const Image image = Render();
  EXPECT_EQ(PixelAt(image, 270, 480), glm::ivec3(0, 255, 0));
  // Rounded: the very corner of the rectangle is left out.
  EXPECT_EQ(PixelAt(image, 201, 401), glm::ivec3(255, 0, 0));
}

TEST_F(RenderTest, TheUiStaysInWindowPixelsAtALowerResolution) {
  Screen::SetResolution(270, 480);
  Frames(1);
  UiPainter::Get().FillRect({0, 0, 270, 480}, Rgb(0x00FF00));  // the top-left quarter
  const Image image = Render();
  // The samples lie ten pixels inside and ten outside the rectangle's corner at (270, 480). Were
  // the UI scaled with the resolution, the rectangle would fill the window and the second sample
  // would be green.
  EXPECT_EQ(PixelAt(image, 260, 470), glm::ivec3(0, 255, 0));
  EXPECT_NE(PixelAt(image, 280, 490), glm::ivec3(0, 255, 0));
}

TEST_F(RenderTest, ClippedCommandsStayInsideTheClip) {
  Frames(1);
  UiPainter& ui = UiPainter::Get();
  // The clip spans 100 to 200 both ways. The rectangle covers the whole window, so only the clip
  // can keep x = 250 from turning yellow.
  ui.PushClip({100, 100, 100, 100});
  ui.FillRect({0, 0, 540, 960}, Rgb(0xFFFF00));
  ui.PopClip();
  const Image image = Render();
  EXPECT_EQ(PixelAt(image, 150, 150), glm::ivec3(255, 255, 0));
  EXPECT_NE(PixelAt(image, 250, 150), glm::ivec3(255, 255, 0));
}

// A bar 300 long and 20 wide turned 45° about its left end: it lies along the diagonal, and
// the corner of the square it spans stays empty.
TEST_F(RenderTest, ATurnedRectangleLiesAlongItsTurn) {
  Frames(1);
  UiPainter& ui = UiPainter::Get();
  ui.FillRect({0, 0, 540, 960}, Rgb(0x000000));
  // The pivot is the middle of the bar's left end: the bar below starts at x = 100 and spans y
  // from 290 to 310.
  ui.PushTurn(45.0f, {100, 300});
  ui.FillRect({100, 290, 300, 20}, Rgb(0x00FF00));
  ui.PopTurn();
  ui.FillRect({0, 800, 20, 20}, Rgb(0x0000FF));  // after the turn: upright again
  const Image image = Render();
  // The sine and cosine of 45° are both about 0.7071, so 150 along the bar is pixel (206, 406). As
  // y grows downwards, a positive turn is clockwise on the screen.
  for (float along : {40.0f, 150.0f, 260.0f}) {
    const int x = static_cast<int>(100 + along * 0.7071f),
              y = static_cast<int>(300 + along * 0.7071f);
    EXPECT_EQ(PixelAt(image, x, y), glm::ivec3(0, 255, 0)) << along;
  }
  EXPECT_EQ(PixelAt(image, 300, 320), glm::ivec3(0, 0, 0));  // where the upright bar would be
  EXPECT_EQ(PixelAt(image, 10, 810), glm::ivec3(0, 0, 255));
}

TEST_F(RenderTest, TextDrawsGlyphPixelsAtTheBaseline) {
  Frames(1);
  UiPainter& ui = UiPainter::Get();
  ui.FillRect({0, 0, 540, 960}, Rgb(0x000000));
  ui.DrawTextRun("HHHH", {100, 300}, 80, Rgb(0xFFFFFF));
  const Image image = Render();
  // The run is placed with its baseline at y = 300, and an H has nothing below the baseline. Rows
  // 230 to 299 must hold the glyphs and rows 310 to 379 must stay black; the ten rows between are
  // not counted.
  int white = 0, whiteBelow = 0;
  for (int y = 230; y < 300; ++y) {
    for (int x = 100; x < 400; ++x) white += PixelAt(image, x, y).g > 200;
  }
  for (int y = 310; y < 380; ++y) {
    for (int x = 100; x < 400; ++x) whiteBelow += PixelAt(image, x, y).g > 200;
  }
  EXPECT_GT(white, 3000);
  EXPECT_EQ(whiteBelow, 0);
}

TEST_F(RenderTest, SpritesAreTintedAndFilled) {
  Frames(1);
  UiPainter& ui = UiPainter::Get();
  ui.FillRect({0, 0, 540, 960}, Rgb(0x000000));
  std::shared_ptr<Sprite> bar = ResourceStore::Get().Load<Sprite>("Sprites/UI/White");
  ASSERT_TRUE(bar);
  // Filled to one half from the left, the sprite covers only x from 100 to 200 of its 100 to 300.
  // So 150 shows the tint and 250 stays black.
  ui.DrawSprite(*bar, {100, 100, 200, 50}, Rgb(0x0000FF), false, FillMethod::Horizontal,
                FillOrigin::Left, 0.5f);
  const Image image = Render();
  EXPECT_EQ(PixelAt(image, 150, 125), glm::ivec3(0, 0, 255));
  EXPECT_EQ(PixelAt(image, 250, 125), glm::ivec3(0, 0, 0));
}

TEST_F(RenderTest, WorldTextDrawsAtItsObject) {
  AddCamera();
  SceneObject* label = scene().CreateObject("Label");
  auto* text = label->AddComponent<WorldText>();
  text->text = "x2";
  text->size = 0.8f;
  text->color = Rgb(0xFFFF00);
  Frames(1);
  const Image image = Render();
  int yellow = 0;
  for (int y = 400; y < 560; ++y) {
    for (int x = 190; x < 350; ++x) {
      const glm::ivec3 p = PixelAt(image, x, y);
      yellow += p.r > 220 && p.g > 220 && p.b < 80;
    }
  }
  EXPECT_GT(yellow, 500);
}

TEST_F(RenderTest, ScreenshotIsAPngOfTheWindowSize) {
  AddCamera();
  Frames(1);
  // The process id keeps test runs going on at the same time from writing to one file.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("lanefall_shot_" + std::to_string(::getpid()) + ".png"))
                               .string();
  ASSERT_TRUE(Platform::SaveScreenshot(file));
  int w = 0, h = 0, channels = 0;
  // stbi_info reads the size from the file's header without decoding the pixels, and returns 1 on
  // success.
  ASSERT_EQ(stbi_info(file.c_str(), &w, &h, &channels), 1);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  std::filesystem::remove(file);
}

}  // namespace

namespace {

TEST_F(RenderTest, WorldPanelsDrawWhereTheirMatrixPutsThem) {
  AddCamera();
  Frames(1);
  // A 100 × 100 pixel panel, 1 world unit across, centred on the origin and facing the camera.
  glm::mat4 panelToWorld(1.0f);
  // The columns map panel pixels to the world at 0.01 units a pixel. The second is negative
  // because panel y grows downwards and world y upwards, and the last puts the panel's top-left
  // corner at (-0.5, 0.5). Panel pixel (50, 50) thus lands on the origin.
  panelToWorld[0] = glm::vec4(0.01f, 0, 0, 0);
  panelToWorld[1] = glm::vec4(0, -0.01f, 0, 0);
  panelToWorld[3] = glm::vec4(-0.5f, 0.5f, 0, 1);
  UiPainter& ui = UiPainter::Get();
  ui.BeginWorldPanel(panelToWorld);
  ui.FillRect({0, 0, 100, 100}, Rgb(0xFF8000));
  ui.EndWorldPanel();
  const Image image = Render();
  EXPECT_EQ(PixelAt(image, 270, 480), glm::ivec3(0xFF, 0x80, 0x00));
  // One unit at a distance of 5 is about 166 pixels, so the panel ends near row 397 and row 300
  // lies above it.
  EXPECT_NE(PixelAt(image, 270, 300), glm::ivec3(0xFF, 0x80, 0x00));
}

}  // namespace

namespace {

// What the renderer's own settings change, and what they must not.
class RenderSettingsTest : public RenderTest {
 protected:
  void TearDown() override {
    // Restores the defaults while the platform is still up, as the base class shuts it down next.
    Renderer::Get().SetSettings(RenderSettings{});
    RenderTest::TearDown();
  }
};

TEST_F(RenderSettingsTest, ARoundShapeSmallOnTheScreenTakesALowerDetail) {
  const Camera* camera = AddCamera();
  Frames(1);
  struct Case {
    MeshShape shape;
    glm::vec3 size;  // world units
    float distance;
    MeshDetail detail;
  };
  // At 960 pixels high and 60 degrees, one unit at a distance of one is about 831 pixels. A
  // capsule is half as wide as its scale: what counts is its real size on the screen.
  const MeshShape sphere = MeshShape::Sphere, capsule = MeshShape::Capsule;
  // The first eight rows come to about 166, 33, 83, 42, 25, 21, 8 and 14 pixels. The larger extent
  // decides: the two capsules are 0.15 and 0.25 units tall, or 25 and 42 pixels, while the sphere
  // squashed to 0.15 is still 0.3 wide, about 50 pixels, and keeps its full detail.
  const Case cases[] = {{sphere, glm::vec3(1.0f), 5.0f, MeshDetail::Full},
                        {sphere, glm::vec3(0.2f), 5.0f, MeshDetail::Low},
                        {sphere, glm::vec3(0.2f), 2.0f, MeshDetail::Full},
                        {sphere, glm::vec3(1.0f), 20.0f, MeshDetail::Low},
                        {sphere, glm::vec3(0.15f), 5.0f, MeshDetail::Tiny},
                        {sphere, glm::vec3(1.0f), 40.0f, MeshDetail::Tiny},
                        {sphere, glm::vec3(0.05f), 5.0f, MeshDetail::Speck},
                        {sphere, glm::vec3(1.0f), 60.0f, MeshDetail::Speck},
                        {sphere, glm::vec3(1.0f), -1.0f, MeshDetail::Full},  // behind the camera
                        {capsule, {0.3f, 0.15f, 0.3f}, 5.0f, MeshDetail::Tiny},
                        {capsule, {0.3f, 0.25f, 0.3f}, 5.0f, MeshDetail::Low},
                        {sphere, {0.3f, 0.15f, 0.3f}, 5.0f, MeshDetail::Full}};
  for (const Case& c : cases) {
    glm::mat4 model = glm::scale(glm::mat4(1.0f), c.size);
    // The camera stands at z = -5, so this puts the shape the given distance ahead of it; -1 gives
    // z = -6, behind it.
    model[3] = glm::vec4(0, 0, -5.0f + c.distance, 1);
    EXPECT_EQ(SceneRenderer::DetailFor(c.shape, model, *camera, 960), c.detail)
        << static_cast<int>(c.shape) << " " << c.size.x << " at " << c.distance;
  }
}

TEST_F(RenderSettingsTest, ATinySphereIsARoundPatchSeenFromAnySide) {
  // About 17 pixels across at five units: the lowest detail, a disc turned toward the camera.
  MeshRenderer* ball = AddShape(MeshShape::Sphere, {0, 0, 0}, Rgb(0xFF0000));
  ball->transform().SetLocalScale(glm::vec3(0.1f));
  Camera* camera = AddCamera();
  // The eyes are 5, 5 and about 5.1 units from the ball, so one expected size serves all three.
  for (const glm::vec3& eye : {glm::vec3(0, 0, -5), glm::vec3(0, 4, -3), glm::vec3(-4, 1, 3)}) {
    camera->transform().SetPosition(eye);
    camera->transform().LookAt({0, 0, 0});
    Frames(1);
    ASSERT_EQ(SceneRenderer::DetailFor(MeshShape::Sphere, ball->ShapeToWorld(), *camera, 960),
              MeshDetail::Tiny);
    const Image image = Render();
    int red = 0, left = 540, right = 0, top = 960, bottom = 0;
    for (int y = 440; y < 520; ++y) {
      for (int x = 230; x < 310; ++x) {
        if (PixelAt(image, x, y) != glm::ivec3(255, 0, 0)) continue;
        ++red;
        // The bounds start inside out, so the first red pixel sets all four.
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    const float across = 0.1f * 831.0f / 5.0f;  // pixels
    EXPECT_NEAR(right - left + 1, across, 2.0f) << eye.x << "," << eye.y << "," << eye.z;
    EXPECT_NEAR(bottom - top + 1, across, 2.0f);
    // The patch should be about 16.6 pixels across, a circle of some 217 pixels. Only pure red was
    // counted, which leaves out blended edge pixels, so 80 percent is enough. A disc not turned
    // toward the eye would come out too thin.
    EXPECT_GT(red, 0.8f * 3.14159f * across * across / 4);
  }
}

// Where a red shape covers (at least half of) a pixel around the middle of the screen.
struct Patch {
  std::vector<bool> covered;  // 140 × 140 pixels around the middle
  int count = 0, left = 540, right = -1, top = 960, bottom = -1;
  // The window starts at (200, 410) and is 140 wide, so its middle is the screen centre, (270,
  // 480). The bounds and the arguments of At count from this corner, not from the image's.
  static constexpr int kSide = 140, kX = 200, kY = 410;
  bool At(int x, int y) const {
    // Anything beyond the window counts as uncovered, so Inside can ask for neighbours of a border
    // pixel without reading out of range.
    return x >= 0 && y >= 0 && x < kSide && y < kSide && covered[y * kSide + x];
  }
  // Drops the outline, where partly covered pixels would differ between two ways of drawing the
  // same shape.
  bool Inside(int x, int y) const {  // and its four neighbours
    return At(x, y) && At(x - 1, y) && At(x + 1, y) && At(x, y - 1) && At(x, y + 1);
  }
};
Patch RedPatch(const Image& image) {
  Patch p;
  p.covered.assign(Patch::kSide * Patch::kSide, false);
  for (int y = 0; y < Patch::kSide; ++y) {
    for (int x = 0; x < Patch::kSide; ++x) {
      const uint8_t* c = image.At(Patch::kX + x, Patch::kY + y);
      if (c[0] < 128 || c[1] > 100) continue;  // red, lit or not, not the sky
      p.covered[y * Patch::kSide + x] = true;
      ++p.count;
      p.left = std::min(p.left, x), p.right = std::max(p.right, x);
      p.top = std::min(p.top, y), p.bottom = std::max(p.bottom, y);
    }
  }
  return p;
}

TEST_F(RenderSettingsTest, ASpeckCoversAndShadesLikeItsFullMesh) {
  // Lit, each a little below a speck's height: a square that the pixel shader trims, against
  // the full mesh drawn alike. A capsule longer than its own shape has caps a little rounder
  // than its mesh's, which shows in a few pixels.
  const float size = 0.8f * SceneRenderer::kSpeckPixels * 5.0f / 831.0f;  // at 5 units
  struct Case {
    MeshShape shape;
    glm::vec3 scale;
    int largestGap;  // in any pixel's channel
  };
  // The size is 0.8 of the speck limit in pixels, turned back into world units at a distance of 5.
  // The capsule mesh is half as wide as it is tall, so a scale of 0.75 makes it 0.375 of its
  // height across.
  const Case cases[] = {{MeshShape::Sphere, glm::vec3(size), 8},
                        {MeshShape::Capsule, glm::vec3(0.75f, 1.0f, 0.75f) * size, 64}};
  Camera* camera = AddCamera();
  MeshRenderer* shape = AddShape(MeshShape::Sphere, {0, 0, 0}, Rgb(0xFF0000), true);
  // Renders the same scene twice, first with detail chosen by size and then with that turned off.
  // The call ends with the second settings in force, so it has to begin by putting the defaults
  // back.
  const auto renderBoth = [&] {
    Renderer::Get().SetSettings(RenderSettings{});
    Image tiny = Render();
    RenderSettings full;
    full.detailBySize = false;
    Renderer::Get().SetSettings(full);
    return std::pair{std::move(tiny), Render()};
  };
  for (const Case& c : cases) {
    shape->mesh = c.shape;
    shape->transform().SetLocalScale(c.scale);
    // The eyes are between 5 and about 5.8 units away. Farther only makes the shape smaller, so it
    // stays a speck, as the assertion below confirms.
    for (const glm::vec3& eye : {glm::vec3(0, 4, -3), glm::vec3(-4, 3, 3), glm::vec3(3, 2, -4)}) {
      camera->transform().SetPosition(eye);
      camera->transform().LookAt({0, 0, 0});
      Frames(1);
      const std::string where = std::to_string(static_cast<int>(c.shape)) + " from " +
                                std::to_string(eye.x) + "," + std::to_string(eye.y);
      ASSERT_EQ(SceneRenderer::DetailFor(c.shape, shape->ShapeToWorld(), *camera, 960),
                MeshDetail::Speck)
          << where;
      const auto [tinyLit, fullLit] = renderBoth();
      const Patch tiny = RedPatch(tinyLit), full = RedPatch(fullLit);
      // Without a real patch to compare with, the differences below would be close to zero and
      // prove nothing.
      ASSERT_GT(full.count, 20) << where;
      EXPECT_NEAR(tiny.right - tiny.left, full.right - full.left, 2.0f) << where;  // a pixel a side
      EXPECT_NEAR(tiny.bottom - tiny.top, full.bottom - full.top, 2.0f) << where;
      // Allows 12 percent and two pixels more: 14 for a patch of 100.
      EXPECT_NEAR(tiny.count, full.count, 0.12f * full.count + 2) << where;
      // The same light inside the outline, on average and pixel by pixel.
      glm::dvec3 tinySum(0), fullSum(0);
      int inside = 0, largest = 0;
      for (int y = 0; y < Patch::kSide; ++y) {
        for (int x = 0; x < Patch::kSide; ++x) {
          if (!tiny.Inside(x, y) || !full.Inside(x, y)) continue;
          const glm::ivec3 a = PixelAt(tinyLit, Patch::kX + x, Patch::kY + y);
          const glm::ivec3 b = PixelAt(fullLit, Patch::kX + x, Patch::kY + y);
          tinySum += glm::dvec3(a), fullSum += glm::dvec3(b), ++inside;
          for (int k = 0; k < 3; ++k) largest = std::max(largest, std::abs(a[k] - b[k]));
        }
      }
      ASSERT_GT(inside, 0) << where;
      // The gap keeps its sign, so noise cancels out and an even shift in brightness remains. The
      // largest gap, checked below, finds the single bad pixel that an average would hide.
      const glm::dvec3 meanGap = (tinySum - fullSum) / static_cast<double>(inside);
      for (int k = 0; k < 3; ++k) EXPECT_LE(std::abs(meanGap[k]), 4.0) << where;
      EXPECT_LE(largest, c.largestGap) << where;
    }
  }
}

TEST_F(RenderSettingsTest, NearAndFarShapesOfOneKindDrawInABatchForEachDetail) {
  AddCamera();
  AddShape(MeshShape::Sphere, {0, 0, 0}, Rgb(0xFF0000));
  // This sphere is 45 units from the camera and about 18 pixels across, against 166 for the near
  // one, so the two fall into different details and cannot share a batch.
  AddShape(MeshShape::Sphere, {0, 0, 40}, Rgb(0xFF0000));
  Frames(1);
  Render();
  EXPECT_EQ(Renderer::Get().lastFrame().sceneDrawCalls, 3);  // the sky, full and low detail
  Renderer::Get().SetSettings(RenderSettings::Plain());
  Render();
  EXPECT_EQ(Renderer::Get().lastFrame().sceneDrawCalls, 2);  // one detail for everything
}

TEST_F(RenderSettingsTest, AShapeSqueezedToNothingIsNotDrawn) {
  AddCamera();
  AddShape(MeshShape::Capsule, {0, 0, 0}, Rgb(0xFF0000));
  AddShape(MeshShape::Sphere, {0.5f, 0, 0}, Rgb(0x0000FF))->transform().SetLocalScale(glm::vec3(0));
  Frames(1);
  Render();
  // The sphere's renderer is active and enabled, yet its zero scale keeps it out of the count;
  // only the capsule remains.
  EXPECT_EQ(Renderer::Get().lastFrame().instances, 1);
}

TEST_F(RenderSettingsTest, TheNearestShapeShowsWhateverOrderTheyCameIn) {
  for (bool nearFirst : {true, false}) {
    Engine::Get().ResetForTests();
    AddCamera();
    // The red box is the nearest at the centre. Creating it before or after the others must not
    // matter, so depth has to decide and not the order of creation.
    if (nearFirst) AddShape(MeshShape::Box, {0, 0, 0}, Rgb(0xFF0000));
    AddShape(MeshShape::Box, {0, 0, 3}, Rgb(0x0000FF));
    AddShape(MeshShape::Plane, {0, -0.2f, 2}, Rgb(0x00FF00));  // the ground, drawn last
    if (!nearFirst) AddShape(MeshShape::Box, {0, 0, 0}, Rgb(0xFF0000));
    Frames(1);
    EXPECT_EQ(PixelAt(Render(), 270, 480), glm::ivec3(0xFF, 0, 0)) << nearFirst;
  }
}

TEST_F(RenderSettingsTest, TheCheapShadingLooksLikeThePlainOne) {
  AddCamera();
  AddShape(MeshShape::Sphere, {0, 0, 0}, Rgb(0xFF8040), true);
  Frames(1);
  const Image ours = Render();
  Renderer::Get().SetSettings(RenderSettings::Plain());
  const Image plain = Render();
  ASSERT_EQ(ours.pixels.size(), plain.pixels.size());
  // Inside the sphere (about 83 pixels across its radius), away from the edges that the plain
  // settings multisample: the same colours.
  int largest = 0;
  for (int y = 420; y < 540; y += 5) {
    for (int x = 210; x < 330; x += 5) {
      for (int k = 0; k < 3; ++k) {
        largest = std::max(largest, std::abs(ours.At(x, y)[k] - plain.At(x, y)[k]));
      }
    }
  }
  EXPECT_LE(largest, 3);
}

TEST_F(RenderSettingsTest, AStillSceneIsKeptUntilSomethingInItChanges) {
  Camera* camera = AddCamera();
  MeshRenderer* box = AddShape(MeshShape::Box, {0, 0, 0}, Rgb(0xFF0000), true);
  Frames(1);
  const Image drawn = Render();
  EXPECT_FALSE(Renderer::Get().lastFrame().sceneKept);
  Render();  // the second frame alike is drawn and kept
  EXPECT_FALSE(Renderer::Get().lastFrame().sceneKept);
  const Image kept = Render();
  EXPECT_TRUE(Renderer::Get().lastFrame().sceneKept);
  // The counters still report the scene's shapes when the kept picture is shown.
  EXPECT_EQ(Renderer::Get().lastFrame().instances, 1);
  EXPECT_EQ(kept.pixels, drawn.pixels);

  // Whatever changes, the scene is drawn again.
  const std::function<void()> changes[] = {
      [&] {
        box->transform().SetPosition({1.5f, 0, 0});
      },
      [&] { box->color = Rgb(0x00FF00); },
      [&] { camera->fieldOfView = 40.0f; },
      [&] { camera->skyTop = Rgb(0x000000); },
      [&] { Renderer::Get().SetSettings(RenderSettings::Plain()); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    // Two renders alike bring the scene to the point where the next one would be kept, so a fresh
    // drawing can only come from the change. The changes add up from one pass to the next, and the
    // plain settings come last because they keep nothing and would hide the effect of the others.
    Render();
    Render();
    changes[i]();
    const Image changed = Render();
    EXPECT_FALSE(Renderer::Get().lastFrame().sceneKept) << "change " << i;
    EXPECT_NE(changed.pixels, kept.pixels) << "change " << i;
  }
  // The plain settings draw every frame.
  Render();
  Render();
  EXPECT_FALSE(Renderer::Get().lastFrame().sceneKept);
}

TEST_F(RenderSettingsTest, TheStillPartIsKeptAndWhatMovesIsDrawnOverIt) {
  if (!Renderer::Get().IsSoftwareRasteriser()) GTEST_SKIP() << "kept only without samples";
  AddCamera();
  MeshRenderer* stage = AddShape(MeshShape::Box, {0, 0, 1}, Rgb(0xFF0000), true);
  MeshRenderer* mover = AddShape(MeshShape::Box, {0.6f, 0.3f, 3}, Rgb(0x0000FF), true);
  int frame = 0;
  // The mover shifts a little every frame, half hidden behind the stage's box.
  const auto step = [&] {
    // Alternates between x = 0.602 on odd frames and 0.6 on even ones, so the mover is never still
    // from one step to the next.
    mover->transform().SetPosition({0.6f + 0.002f * static_cast<float>(++frame % 2), 0.3f, 3});
    return Render();
  };
  // Draws the present scene in full, as the picture to compare with. It does not move the mover,
  // so both images show the same pose, and it puts the default settings back for the next step.
  const auto whole = [&] {
    RenderSettings settings;
    settings.keepStillPart = false;
    Renderer::Get().SetSettings(settings);
    const Image image = Render();
    Renderer::Get().SetSettings(RenderSettings{});
    return image;
  };
  Frames(1);
  // The stage has to stand still for a number of frames before its part is kept. These steps get
  // past that, and the one after them is checked.
  for (int i = 0; i < SceneRenderer::kStillFrames + 2; ++i) step();
  const Image kept = step();
  // Read before whole(), whose own render replaces lastFrame().
  EXPECT_TRUE(Renderer::Get().lastFrame().stillPartKept);
  EXPECT_EQ(kept.pixels, whole().pixels);  // the mover stays behind the kept stage's depth

  // The stage moves: that frame draws everything, and shows it where it went.
  stage->transform().SetPosition({-0.8f, 0, 1});
  const Image moved = step();
  EXPECT_FALSE(Renderer::Get().lastFrame().stillPartKept);
  EXPECT_EQ(moved.pixels, whole().pixels);
  EXPECT_NE(moved.pixels, kept.pixels);
}

TEST_F(RenderSettingsTest, ASoftwareRasteriserDrawsWithoutSamples) {
  AddCamera();
  Frames(1);
  Render();
  // Compares two truths: no samples exactly when the rasteriser is a software one, so the test
  // holds on either kind of machine.
  EXPECT_EQ(Renderer::Get().lastFrame().samples == 0, Renderer::Get().IsSoftwareRasteriser());
  Renderer::Get().SetSettings(RenderSettings::Plain());
  Render();
  // The plain settings multisample on both kinds.
  EXPECT_GT(Renderer::Get().lastFrame().samples, 0);
}

}  // namespace
