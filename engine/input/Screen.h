#pragma once
// The screen the game draws on: its size in pixels and its density. The app sets it from the window
// or from the command line (a headless phone screen by default).
namespace engine {

class Screen {
public:
    static constexpr int kDefaultWidth = 1080, kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 420;

    static int width();
    static int height();
    static float dpi();
    // Sizes below one pixel and densities that are not positive are refused (the old value stays).
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);

    // A length on the screen in pixels, as centimetres of glass.
    static float PixelsToCentimetres(float pixels) { return pixels / dpi() * 2.54f; }
    static float CentimetresToPixels(float cm) { return cm / 2.54f * dpi(); }
};

}  // namespace engine
