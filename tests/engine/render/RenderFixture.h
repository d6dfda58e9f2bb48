// A headless platform with an offscreen GL context, for tests that look at rendered pixels.
#pragma once

#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "support/EngineFixture.h"

namespace testing_support {

class RenderFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The platform starts without rendering and the context is asked for separately: a machine
    // that cannot make one skips the test, while a failed Init fails it.
    engine::PlatformOptions options;
    options.headless = true;
    options.render = false;
    ASSERT_TRUE(engine::Platform::Init(options));
    if (!engine::Platform::EnsureGlContext()) {
      GTEST_SKIP() << "no GL ES 3.0 context can be made here (Mesa's offscreen EGL is missing)";
    }
  }
  // Undoes SetUp in reverse. gtest calls this even when SetUp skipped or failed.
  void TearDown() override {
    engine::Platform::Shutdown();
    EngineFixture::TearDown();
  }

  engine::Image Render() { return engine::Renderer::Get().RenderToImage(); }
  // Counts y downwards from the top row. Widening the bytes to int lets callers subtract channels
  // without wrapping.
  static glm::ivec3 PixelAt(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.At(x, y);
    return {p[0], p[1], p[2]};
  }
};

}  // namespace testing_support
