/*
 * Keeps one screen size and density for the whole program, starting from the defaults until a
 * setter replaces them.
 */
#include "engine/input/Screen.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
};

ScreenState& S() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }

void Screen::SetSize(int width, int height) {
    // Both sides are checked before either is stored, so a refused 0x1920 leaves width and height
    // as they were.
    if (width < 1 || height < 1) {
        Log::Error("Screen: size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    S().width = width;
    S().height = height;
}

void Screen::SetDpi(float dpi) {
    // NaN compares false with everything, so `dpi <= 0` alone would let it in.
    if (!std::isfinite(dpi) || dpi <= 0) {
        Log::Error("Screen: dpi " + std::to_string(dpi) + " refused");
        return;
    }
    S().dpi = dpi;
}

}  // namespace engine
