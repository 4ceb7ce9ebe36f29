#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core context. Portrait, resizable, high-dpi aware,
// vsync when the driver offers it, F11 toggles full screen; its icon and, when asked, its place and
// size from the last run. Each frame it pumps the SDL events: input events go to the input floor,
// focus and quit to the Application, size changes to the Screen.
#include <memory>
#include <string>

#include "engine/render/WindowPlace.h"

struct SDL_Window;

namespace engine {

class DebugOverlay;
struct RenderStats;

struct WindowOptions {
    std::string title = "Drop & Merge 3D";
    int width = 540, height = 960;  // window size in screen units (the drawable may be larger)
    bool resizable = true;
    bool vsync = true;
    bool fullScreen = false;
    bool hidden = false;  // tests and benchmarks
    std::string icon;     // a picture's resource path ("Icons/dropmerge_64"); none when empty
    // The preferences key under which the window's place and size are kept from run to run (a
    // saved place wins over width and height); not kept when empty.
    std::string placeKey;
    // Without a display SDL may draw into memory with its "offscreen" driver: fine for screenshots
    // and tests, but no window for a player, so it is refused unless asked for.
    bool allowOffscreen = false;
};

class Window {
public:
    // Null, with a log line saying why, when there is no display or no OpenGL 3.3 core.
    static std::unique_ptr<Window> Open(const WindowOptions& options);
    // Whether a window with an OpenGL 3.3 core context can be opened here (opens a hidden one).
    static bool CanOpen(bool allowOffscreen = false);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void PumpEvents();
    // The debug overlay (F3) over the finished frame, then nothing else until the swap.
    void DrawOverlay(const RenderStats& stats);
    void ToggleOverlay();
    void SwapBuffers();

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    bool vsync() const { return vsync_; }
    bool fullScreen() const { return fullScreen_; }
    void SetFullScreen(bool value);
    void SetSize(int width, int height);

private:
    Window() = default;
    void UpdateDrawableSize();
    void SetIcon(const std::string& path);
    void NotePlace();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<DebugOverlay> overlay_;
    int drawableWidth_ = 0, drawableHeight_ = 0;
    bool vsync_ = false;
    bool fullScreen_ = false;
    std::string placeKey_;
    WindowPlace place_;  // the last normal (not full screen) place
};

}  // namespace engine
