// A clean engine for each test: empty scene, no routines, clocks at zero.
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/Scene.h"

namespace testing_support {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Get().ResetForTests(); }
  void TearDown() override { engine::Engine::Get().ResetForTests(); }

  // Runs frames of 1/60 s (or the given delta).
  void Frames(int count, float delta = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) engine::Engine::Get().RunFrame(delta);
  }
  engine::Scene& scene() { return engine::Scene::Current(); }
};

}  // namespace testing_support
