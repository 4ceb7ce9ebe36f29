#pragma once
// A real OpenGL window for the tests that need one. Their suite's `<suite>_gl_xvfb` test runs them
// under a virtual display with DM_GL_TESTS=1 (dm_gl_tests in tests/engine/CMakeLists.txt); in the
// plain run they skip.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"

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

// The mean difference of two pictures of one size, per colour channel (0..255).
inline double MeanChannelDifference(const engine::Image& a, const engine::Image& b) {
    long diff = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            engine::Color32 p = a.at(x, y), q = b.at(x, y);
            diff += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    return diff / (a.width() * a.height() * 3.0);
}
