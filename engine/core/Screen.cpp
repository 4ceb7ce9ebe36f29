/*
 * Keeps one record of the screen that the getters read. A size or full-screen request goes to the
 * window's hook when one is set, and the record then changes only when ReportSize or
 * ReportFullScreen is called; with no hook the request is stored at once.
 */
#include "engine/core/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    float dpi = Screen::kDefaultDpi;
    bool fullScreen = false;
    Screen::WindowHooks hooks;
};

ScreenState& S() {
    static ScreenState state;
    return state;
}

}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
float Screen::dpi() {
    return S().dpi;
}
bool Screen::fullScreen() {
    return S().fullScreen;
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("Screen: size " + std::to_string(width) + "x" + std::to_string(height) + " refused");
        return;
    }
    if (S().hooks.resize) S().hooks.resize(width, height);
    else ReportSize(width, height);
}

void Screen::SetFullScreen(bool value) {
    if (S().hooks.fullScreen) S().hooks.fullScreen(value);
    else S().fullScreen = value;
}

void Screen::SetDpi(float dpi) {
    // PixelsToCentimetres divides by the density, so zero must not get in.
    if (!std::isfinite(dpi) || dpi <= 0) {
        Log::Error("Screen: dpi " + std::to_string(dpi) + " refused");
        return;
    }
    S().dpi = dpi;
}

void Screen::ReportSize(int width, int height) {
    // A size below one pixel is dropped without a log and the last good one stays.
    if (width < 1 || height < 1) return;
    S().width = width;
    S().height = height;
}

void Screen::ReportFullScreen(bool value) {
    S().fullScreen = value;
}

void Screen::SetWindowHooks(WindowHooks hooks) {
    S().hooks = std::move(hooks);
}

void Screen::Reset() {
    // The hooks outlive the reset, so later requests still reach an open window.
    WindowHooks hooks = std::move(S().hooks);
    S() = ScreenState{};
    S().hooks = std::move(hooks);
}

}  // namespace engine
