#pragma once
// A real OpenGL window for the tests that need one. Their suite's `<suite>_gl_xvfb` test runs them
// under a virtual display with DM_GL_TESTS=1 (dm_gl_tests in tests/engine/CMakeLists.txt); in the
// plain run they skip.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/PictureCompare.h"

// Call from SetUp: a fixed-size window, or a skip without a virtual display.
inline void OpenGlWindowOrSkip(int width, int height) {
    if (!std::getenv("DM_GL_TESTS")) GTEST_SKIP() << "needs a display: its suite's _gl_xvfb test runs it";
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.resizable = false;
    ASSERT_TRUE(engine::Engine::System<engine::RenderSystem>().OpenWindow(options))
        << "no OpenGL 3.3 window on the display";
}
