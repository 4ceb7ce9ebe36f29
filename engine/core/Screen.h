#pragma once
// The screen the game draws on and takes touches from: its size in pixels, its density and whether it
// fills the display. Headless it is a phone screen (1080 x 1920 at 420 dpi unless set); an open
// window reports its drawable size and takes size and full-screen requests through its hooks.
#include <functional>

namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080, kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 420;

    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();

    // Asks for a size: the window's when one is open, otherwise the headless screen's. Sizes below
    // one pixel are refused (the old size stays).
    static void SetResolution(int width, int height);
    static void SetFullScreen(bool value);
    // Densities that are not positive are refused.
    static void SetDpi(float dpi);

    // A length on the screen in pixels, as centimetres of glass.
    static float PixelsToCentimetres(float pixels) { return pixels / dpi() * 2.54f; }
    static float CentimetresToPixels(float cm) { return cm / 2.54f * dpi(); }

    // The window's side: what it has, and how it takes requests (empty hooks when it closes).
    static void ReportSize(int width, int height);
    static void ReportFullScreen(bool value);
    struct WindowHooks {
        std::function<void(int, int)> resize;
        std::function<void(bool)> fullScreen;
    };
    static void SetWindowHooks(WindowHooks hooks);
    static void Reset();
};

}  // namespace engine
