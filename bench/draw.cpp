// draw5000: CPU time to submit one frame of 5,000 units (instanced) plus a full UI screen,
// against the same frame drawn with one call per object. draw5000_calls: the scene's draw
// calls in the instanced frame (sky, ground, units, their shadows). GPU time is left out.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextIcons.h"
#include "engine/render/UiPainter.h"
#include "engine/resources/ResourceStore.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

constexpr int kUnits = 5000;

struct Timing {
  double seconds = 0;
  long frames = 0;
  double Mean() const { return frames > 0 ? seconds / frames : 0.0; }
};
Timing instanced, perObject;
int instancedCalls = 0;

MeshRenderer* AddShape(MeshShape shape, glm::vec3 at, glm::vec3 size, Color color) {
  SceneObject* o = Scene::Current().CreateObject("Shape");
  o->transform().SetPosition(at);
  o->transform().SetLocalScale(size);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = shape;
  r->color = color;
  return r;
}

void BuildScene() {
  SceneObject* cam = Scene::Current().CreateObject("Camera");
  cam->transform().SetPosition({0, 9.6f, -9.9f});
  cam->transform().SetEulerAngles({50, 0, 0});
  cam->AddComponent<Camera>()->fieldOfView = 51;
  AddShape(MeshShape::Plane, {0, 0, 0}, {5, 1, 11}, Rgb(0x86D665));
  for (int i = 0; i < kUnits; ++i) {
    const float x = (i % 50) * 0.08f - 2.0f, z = (i / 50) * 0.09f - 4.5f;
    MeshRenderer* unit = AddShape(MeshShape::Capsule, {x, 0.1f, z}, {0.14f, 0.2f, 0.14f},
                                  i % 3 == 0 ? Rgb(0xFF5A4E) : Rgb(0x3D8BFF));
    unit->shadow = true;
  }
}

// A full screen of UI: panels, buttons, icons and text, as a busy HUD has.
void RecordUi() {
  UiPainter& ui = UiPainter::Get();
  const Sprite button = *ResourceStore::Get().Load<Sprite>("Sprites/UI/Button");
  const Sprite panel = *ResourceStore::Get().Load<Sprite>("Sprites/UI/Panel");
  const Sprite bar = *ResourceStore::Get().Load<Sprite>("Sprites/UI/Bar");
  ui.DrawSprite(panel, {20, 120, 500, 600}, Rgb(0xFFFFFF), true);
  for (int row = 0; row < 8; ++row) {
    const float y = 140 + row * 70.0f;
    ui.DrawSprite(bar, {40, y, 460, 50}, Rgb(0xE8EEF8), true);
    ui.DrawSprite(ui.TextSprite(row % 2 ? TextIcons::kCoin : TextIcons::kGem), {44, y, 50, 50},
                  Color(1.0f), false);
    ui.DrawTextRun("Upgrade tower " + std::to_string(row + 1), {104, y + 34}, 24, Rgb(0x27365A));
    ui.DrawSprite(button, {380, y + 4, 110, 42}, Rgb(0x3DDC84), true);
    ui.DrawTextRun("2000", {400, y + 34}, 22, Rgb(0xFFFFFF), 2, Rgb(0x27365A));
  }
  for (int i = 0; i < 3; ++i) {
    ui.DrawSprite(button, {30 + i * 166.0f, 830, 150, 104}, Rgb(0xFFB020), true);
    ui.DrawTextRun("GO", {90 + i * 166.0f, 892}, 34, Rgb(0xFFFFFF), 3, Rgb(0x27365A));
  }
  ui.FillRect({0, 0, 540, 90}, Color(0.1f, 0.15f, 0.3f, 0.6f), 0);
  ui.DrawTextRun("LEVEL 12", {20, 60}, 30, Rgb(0xFFFFFF), 3, Rgb(0x27365A));
}

void SubmitFrames(benchmark::State& state, bool instancing, Timing& timing) {
  Renderer& renderer = Renderer::Get();
  renderer.SetInstancing(instancing);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    renderer.RenderToWindow();
    const auto end = std::chrono::steady_clock::now();
    glFinish();  // the GPU's work stays out of the measurement
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    timing.seconds += seconds;
    ++timing.frames;
  }
  if (instancing) instancedCalls = renderer.lastFrame().sceneDrawCalls;
  renderer.SetInstancing(true);
}

void BM_Draw5000Instanced(benchmark::State& state) {
  SubmitFrames(state, true, instanced);
}
void BM_Draw5000OneCallPerObject(benchmark::State& state) {
  SubmitFrames(state, false, perObject);
}
BENCHMARK(BM_Draw5000Instanced)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw5000OneCallPerObject)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Mesa's software rasteriser shades vertices inside the draw calls, which would bury the
  // submission cost under the GPU's work. Its no-op driver keeps the API's own cost per call
  // (validation, state, buffer copies) and drops the drawing, so both sides measure what a
  // phone's CPU pays to submit. An explicit GALLIUM_NOOP=false measures with drawing.
  setenv("GALLIUM_NOOP", "true", 0);
  PlatformOptions options;
  options.headless = true;
  options.render = false;
  if (!Platform::Init(options) || !Platform::EnsureGlContext()) {
    std::fprintf(stderr, "draw: no GL ES context on this machine\n");
    return 1;
  }
  BuildScene();
  Engine::Get().RunFrame(1.0f / 60.0f);  // components enable, the UI list is cleared
  RecordUi();
  Renderer::Get().RenderToWindow();  // paints the atlas, builds shaders and glyphs
  glFinish();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Platform::Shutdown();

  const double ours = instanced.Mean() * 1000.0, baseline = perObject.Mean() * 1000.0;
  std::printf(
      "{\"bench\": \"draw5000\", \"ours\": %.4f, \"baseline\": %.4f, \"unit\": \"ms\", "
      "\"ratio\": %.4f}\n",
      ours, baseline, baseline > 0 ? ours / baseline : 0.0);
  std::printf(
      "{\"bench\": \"draw5000_calls\", \"ours\": %d, \"baseline\": null, \"unit\": "
      "\"calls\", \"ratio\": null}\n",
      instancedCalls);
  return 0;
}
