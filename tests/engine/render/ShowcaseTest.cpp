// A small battlefield with a HUD, drawn headless: the look of the game in one picture.
// Set LANEFALL_SHOWCASE_DIR to keep the screenshot (showcase.png) for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderFixture.h"
#include "engine/render/TextIcons.h"
#include "engine/render/UiPainter.h"
#include "engine/render/WorldText.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

const Color kWater = Rgb(0x3FB4F2);
const Color kGrass = Rgb(0x86D665);
const Color kLane = Rgb(0xB4E889);
const Color kSand = Rgb(0xF4DDA6);
const Color kBlue = Rgb(0x3D8BFF);
const Color kRed = Rgb(0xFF5A4E);
const Color kRoofBlue = Rgb(0x2460D8);
const Color kRoofRed = Rgb(0xD8352E);
const Color kGate = Rgb(0x4FE3FF);
const Color kInk = Rgb(0x1F2D4D);

// Builds the picture in two layers: BuildBattlefield fills the scene with objects through Shape,
// Label, Tower and Unit, and Hud then issues screen-space draws straight to the painter. Positions
// and offsets are fixed numbers, so the layout is the same on each run.
class ShowcaseTest : public testing_support::RenderFixture {
 protected:
  // Creates one object per shape and returns it, so that a caller can set what the parameters
  // leave out, as the gates do with their alpha. Shadows are off unless asked for.
  SceneObject* Shape(const char* name, MeshShape shape, glm::vec3 position, glm::vec3 scale,
                     Color color, bool shadow = false) {
    SceneObject* o = scene().CreateObject(name);
    o->transform().SetPosition(position);
    o->transform().SetLocalScale(scale);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = shape;
    r->color = color;
    r->shadow = shadow;
    return o;
  }
  void Label(glm::vec3 position, const std::string& text, float size, Color color) {
    SceneObject* o = scene().CreateObject("Label");
    o->transform().SetPosition(position);
    auto* t = o->AddComponent<WorldText>();
    t->text = text;
    t->size = size;
    t->color = color;
  }
  // Stacks the parts upwards from the ground point given in at. With meshes one unit high the base
  // spans 0 to 0.16, the body 0.15 to 0.75, the rim 0.74 to 0.82 and the roof 0.81 to 1.23, so
  // each part overlaps the one below and leaves no gap. Only the base asks for a shadow.
  void Tower(glm::vec3 at, Color body, Color roof, const std::string& health) {
    Shape("TowerBase", MeshShape::RoundedBox, at + glm::vec3(0, 0.08f, 0), {0.62f, 0.16f, 0.62f},
          Rgb(0xC9D2E3), true);
    Shape("Tower", MeshShape::Cylinder, at + glm::vec3(0, 0.45f, 0), {0.42f, 0.6f, 0.42f}, body);
    Shape("Rim", MeshShape::Cylinder, at + glm::vec3(0, 0.78f, 0), {0.52f, 0.08f, 0.52f}, body);
    Shape("Roof", MeshShape::Cone, at + glm::vec3(0, 1.02f, 0), {0.56f, 0.42f, 0.56f}, roof);
    Label(at + glm::vec3(0, 1.45f, 0), health, 0.28f, Rgb(0xFFFFFF));
  }
  // The centre is raised by 0.11 for a height of 0.2, which keeps the capsule's foot 0.01 above
  // the ground.
  void Unit(glm::vec3 at, Color color) {
    Shape("Unit", MeshShape::Capsule, at + glm::vec3(0, 0.11f, 0), {0.14f, 0.2f, 0.14f}, color,
          true);
  }
  void BuildBattlefield() {
    SceneObject* cam = scene().CreateObject("Camera");
    // The game's pose: pitched 50°, 30° across a 9:16 screen (about 51° vertically).
    cam->transform().SetPosition({0, 9.6f, -9.9f});
    cam->transform().SetEulerAngles({50, 0, 0});
    // The vertical angle follows from the horizontal one: 2 · atan(tan(15°) · 16 / 9) is about
    // 50.9°.
    cam->AddComponent<Camera>()->fieldOfView = 51;
    SceneObject* sun = scene().CreateObject("Sun");
    sun->transform().SetEulerAngles({55, 35, 0});
    sun->AddComponent<DirectionalLight>();

    Shape("Water", MeshShape::Plane, {0, -0.35f, 0}, {60, 1, 60}, kWater);
    // The shore is 0.5 wider and 0.6 longer than the island and its top lies at -0.17 against the
    // island's 0, so a rim of sand shows all round.
    Shape("Shore", MeshShape::RoundedBox, {0, -0.32f, -0.6f}, {5.3f, 0.3f, 11.6f}, kSand);
    Shape("Island", MeshShape::RoundedBox, {0, -0.2f, -0.6f}, {4.8f, 0.4f, 11.0f}, kGrass);
    for (float x : {-1.1f, 0.0f, 1.1f}) {
      // The top of a lane is at -0.03 + 0.04 = 0.01, just above the grass at 0, so the two
      // surfaces don't lie in one plane.
      Shape("Lane", MeshShape::RoundedBox, {x, -0.03f, -0.6f}, {0.72f, 0.08f, 9.4f}, kLane);
    }
    Shape("Base", MeshShape::RoundedBox, {0, 0.3f, -4.6f}, {1.6f, 0.6f, 0.8f}, kBlue, true);
    Shape("BaseRoof", MeshShape::RoundedBox, {0, 0.68f, -4.6f}, {1.8f, 0.16f, 0.95f}, kRoofBlue);
    Label({0, 1.15f, -4.6f}, "1000", 0.32f, Rgb(0xFFFFFF));
    Shape("EnemyBase", MeshShape::RoundedBox, {0, 0.3f, 3.3f}, {1.6f, 0.6f, 0.8f}, kRed, true);
    Shape("EnemyRoof", MeshShape::RoundedBox, {0, 0.68f, 3.3f}, {1.8f, 0.16f, 0.95f}, kRoofRed);
    Label({0, 1.15f, 3.3f}, "500", 0.32f, Rgb(0xFFFFFF));
    for (float x : {-1.1f, 0.0f, 1.1f}) Tower({x, 0, -3.2f}, kBlue, kRoofBlue, "500");
    for (float x : {-0.75f, 0.75f}) Tower({x, 0, 1.8f}, kRed, kRoofRed, "300");
    // Gates across the lanes.
    const char* factors[] = {"x2", "x3", "x2"};
    for (int i = 0; i < 3; ++i) {
      const float x = -1.1f + 1.1f * i;
      SceneObject* gate =
          Shape("Gate", MeshShape::RoundedBox, {x, 0.3f, -0.9f}, {0.7f, 0.6f, 0.06f}, kGate);
      // Shape has no parameter for alpha, so it is set on the finished renderer.
      gate->GetComponent<MeshRenderer>()->alpha = 0.55f;
      // The posts stand 0.37 from the centre of a gate whose half width is 0.35, so they cover its
      // side edges.
      Shape("Post", MeshShape::Cylinder, {x - 0.37f, 0.33f, -0.9f}, {0.07f, 0.66f, 0.07f},
            Rgb(0xFFFFFF));
      Shape("Post", MeshShape::Cylinder, {x + 0.37f, 0.33f, -0.9f}, {0.07f, 0.66f, 0.07f},
            Rgb(0xFFFFFF));
      // The gate is 0.06 thick, so z = -0.93 puts the factor on the face turned to the camera, not
      // inside the gate.
      Label({x, 0.32f, -0.93f}, factors[i], 0.34f, Rgb(0xFFFFFF));
    }
    // Units on their way up the lanes, and a few enemies coming down.
    for (int i = 0; i < 54; ++i) {
      const float lane = -1.1f + 1.1f * (i % 3);
      // Three units make a row, one for each lane, and 18 rows run from z = -2.6 to 0.8. The
      // remainder shifts a unit sideways by -4 to 4 steps of 0.045, at most 0.18, which keeps it
      // on a lane of half width 0.36. For i = 5 the lane is 1.1, the shift is 185 % 9 - 4 = 1
      // step, and the unit stands at x = 1.145, z = -2.4.
      Unit({lane + ((i * 37) % 9 - 4) * 0.045f, 0, -2.6f + (i / 3) * 0.2f}, kBlue);
    }
    for (int i = 0; i < 18; ++i) {
      const float lane = -1.1f + 1.1f * (i % 3);
      // Six rows run the other way, from z = 1.2 to 0.3, with a shift of at most 0.15. For i = 4
      // the lane is 0, the shift is 212 % 7 - 3 = -1 step, and the unit stands at x = -0.05, z =
      // 1.02.
      Unit({lane + ((i * 53) % 7 - 3) * 0.05f, 0, 1.2f - (i / 3) * 0.18f}, kRed);
    }
    Shape("Rock", MeshShape::Sphere, {-1.95f, 0.05f, 0.6f}, {0.35f, 0.25f, 0.3f}, Rgb(0xA8B3C7),
          true);
    Shape("Tree", MeshShape::Cone, {1.95f, 0.4f, -1.8f}, {0.4f, 0.7f, 0.4f}, Rgb(0x3FAE5A), true);
    Shape("Tree", MeshShape::Cone, {-1.95f, 0.35f, -2.6f}, {0.35f, 0.6f, 0.35f}, Rgb(0x3FAE5A),
          true);
  }

  // Draws back to front: what is issued later covers what came before, so each shadow precedes its
  // bar and each icon or text follows the plate it sits on. Coordinates are laid out for a screen
  // of 540 by 960, with y growing downwards.
  void Hud() {
    UiPainter& ui = UiPainter::Get();
    const Font& font = ui.DefaultFont();
    // Returns a copy of the sprite. The path must name one that loads, since the result is
    // dereferenced at once.
    auto sprite = [](const char* path) { return *ResourceStore::Get().Load<Sprite>(path); };
    const Sprite button = sprite("Sprites/UI/Button");
    const Sprite bar = sprite("Sprites/UI/Bar");
    const Sprite panel = sprite("Sprites/UI/Panel");
    const Sprite shadow = sprite("Sprites/UI/Shadow");
    const auto centred = [&](const std::string& text, float cx, float baseline, float size,
                             Color color, float outline) {
      // A run is drawn from its left end, so half its measured width is taken off the centre: 100
      // pixels wide around 270 starts at 220. The size must be the one used for drawing, and the
      // outline is not counted in the width.
      const float w = font.MeasureRun(text, size);
      ui.DrawTextRun(text, {cx - w / 2, baseline}, size, color, outline, kInk);
    };
    // Top: level badge and the money counter.
    ui.DrawSprite(shadow, {14, 20, 170, 66}, Color(1, 1, 1, 0.5f), true);
    ui.DrawSprite(bar, {18, 22, 160, 54}, Color(0.12f, 0.18f, 0.35f, 0.65f), true);
    ui.DrawSprite(ui.TextSprite(TextIcons::kLevelStar), {8, 12, 72, 72}, Color(1.0f), false);
    ui.DrawTextRun("LEVEL 3", {80, 60}, 26, Rgb(0xFFFFFF), 3, kInk);
    ui.DrawSprite(bar, {342, 22, 180, 54}, Color(0.12f, 0.18f, 0.35f, 0.65f), true);
    ui.DrawSprite(ui.TextSprite(TextIcons::kCoin), {328, 12, 72, 72}, Color(1.0f), false);
    ui.DrawTextRun("1,250", {404, 61}, 30, Rgb(0xFFE04A), 3, kInk);
    // The battle's score banner.
    ui.DrawSprite(panel, {170, 96, 200, 64}, Rgb(0xFFFFFF), true);
    centred("SCORE 420", 270, 138, 28, Rgb(0x2D6BE0), 0);
    // Bottom: energy bar and the three lane buttons.
    ui.DrawSprite(shadow, {36, 768, 468, 48}, Color(1, 1, 1, 0.45f), true);
    ui.DrawSprite(bar, {40, 770, 460, 38}, Color(0.12f, 0.18f, 0.35f, 0.7f), true);
    // The fill is inset by 4 pixels on each side of the 460 by 38 bar behind it, and 0.62 of its
    // 452 pixels show, about 280. The fraction and the text "6 / 10" are set separately.
    ui.DrawSprite(bar, {44, 774, 452, 30}, Rgb(0xB45CFF), true, FillMethod::Horizontal,
                  FillOrigin::Left, 0.62f);
    ui.DrawSprite(ui.TextSprite(TextIcons::kEnergy), {18, 754, 68, 68}, Color(1.0f), false);
    centred("6 / 10", 270, 799, 22, Rgb(0xFFFFFF), 2.5f);
    const Color lanes[] = {Rgb(0x3DDC84), Rgb(0xFFB020), Rgb(0x3DA0FF)};
    for (int i = 0; i < 3; ++i) {
      // Buttons 150 wide stand 166 apart, at x = 30, 196 and 362, which leaves gaps of 16.
      const float x = 30 + i * 166.0f;
      ui.DrawSprite(button, {x, 830, 150, 104}, lanes[i], true);
      ui.DrawSprite(ui.TextSprite(TextIcons::kPerson), {x + 12, 846, 56, 56}, Color(1.0f), false);
      ui.DrawTextRun("GO", {x + 72, 892}, 34, Rgb(0xFFFFFF), 3, kInk);
    }
  }
};

TEST_F(ShowcaseTest, BattlefieldWithHudDrawsInAFewCalls) {
  BuildBattlefield();
  Frames(1);
  Hud();
  const Image image = Render();
  // The 72 units alone are separate objects, so the limit holds only while objects of the same
  // shape are drawn together.
  EXPECT_LE(Renderer::Get().lastFrame().sceneDrawCalls, 13);  // a call for each shape and detail
  // The HUD switches between atlas sprites and text in 14 runs: four pairs for the badge, money,
  // score and energy, and one pair for each lane button. A new element that breaks up a run of
  // sprites adds to this count.
  EXPECT_LE(Renderer::Get().lastFrame().uiDrawCalls, 16);  // a call for each run of one kind
  if (const char* dir = std::getenv("LANEFALL_SHOWCASE_DIR")) {
    EXPECT_TRUE(image.WritePng((std::filesystem::path(dir) / "showcase.png").string()));
  }
}

}  // namespace
