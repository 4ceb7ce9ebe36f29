/*
 * Opens an SDL window with an OpenGL 3.3 core context and links it to the rest of the engine.
 * Open() builds it step by step and returns null with a warning when a required step fails;
 * PumpEvents() then passes SDL events to the application, input and debug overlay. Size and
 * full-screen changes are reported to Screen, which can call back through hooks that last as long
 * as the window. The last windowed position and size are kept apart from the full-screen state, so
 * both can be saved when the window closes.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/InputSdl.h"
#include "engine/render/DebugOverlay.h"
#include "engine/render/Image.h"
#include "engine/resources/Resources.h"

namespace engine {
namespace {

// SDL video and the GL driver are loaded once and stay for the whole run: GL drivers keep state
// that outlives an unload, and tests open many windows one after another.
bool InitVideoOnce() {
    // The outcome is kept for the whole run, failure included: after one failed attempt, later
    // calls return false without trying again.
    static const bool ready = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Log::Warning(std::string("Window: no display (") + SDL_GetError() + ")");
            return false;
        }
        if (SDL_GL_LoadLibrary(nullptr) != 0) {
            Log::Warning(std::string("Window: no OpenGL library (") + SDL_GetError() + ")");
            return false;
        }
        return true;
    }();
    return ready;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    // Touches arrive as touches; the input floor treats the mouse as the first finger itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!InitVideoOnce()) return nullptr;
    // The driver name can be null, and a std::string must not be built from a null pointer.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!options.allowOffscreen && (driver == "offscreen" || driver == "dummy")) {
        Log::Warning("Window: no display (only SDL's " + driver + " video driver is available)");
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    WindowPlace place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height,
                      options.fullScreen};
    // A saved place replaces the position, size and full-screen choice from the options as a
    // whole.
    if (!options.placeKey.empty())
        if (auto saved = LoadWindowPlace(options.placeKey)) place = *saved;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (place.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // Owned from here on, so each early return below runs the destructor, which copes with a
    // missing window or context.
    std::unique_ptr<Window> window(new Window());
    window->window_ = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
    if (!window->window_) {
        Log::Warning(std::string("Window: cannot open a window with OpenGL (") + SDL_GetError() + ")");
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        Log::Warning(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        return nullptr;  // the destructor closes the window
    }
    // epoxy reports ten times the major version plus the minor, so 3.3 is 33. It asks the current
    // context, which SDL_GL_CreateContext has just made current.
    if (epoxy_gl_version() < 33) {
        Log::Warning("Window: OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3");
        return nullptr;
    }
    // True only when vsync was asked for and the driver accepted it.
    window->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    window->fullScreen_ = place.fullScreen;
    // Set only after the checks above, so a window that failed to open does not overwrite the
    // saved place.
    window->placeKey_ = options.placeKey;
    window->place_ = place;
    // In full screen SDL would report the full-screen size, so the windowed rectangle from place
    // is kept instead.
    if (!window->fullScreen_) window->NotePlace();
    if (!options.icon.empty()) window->SetIcon(options.icon);
    window->overlay_ = std::make_unique<DebugOverlay>(window->window_, window->context_);
    window->UpdateDrawableSize();
    Screen::ReportFullScreen(window->fullScreen_);
    // The hooks hold a plain pointer. It stays valid when the unique_ptr is moved, and the
    // destructor removes the hooks before the window goes.
    Window* raw = window.get();
    Screen::SetWindowHooks({[raw](int w, int h) { raw->SetSize(w, h); }, [raw](bool f) { raw->SetFullScreen(f); }});
    Log::Info("Window: " + driver + ", " + std::to_string(window->drawableWidth_) + "x" +
              std::to_string(window->drawableHeight_) + " pixels, OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + (window->vsync_ ? ", vsync" : ", no vsync"));
    return window;
}

// Goes through the whole of Open() with a small hidden window that is destroyed at once, so the
// answer covers the context and its version as well as the display.
bool Window::CanOpen(bool allowOffscreen) {
    WindowOptions probe;
    probe.hidden = true;
    probe.width = probe.height = 64;
    probe.allowOffscreen = allowOffscreen;
    return Open(probe) != nullptr;
}

Window::~Window() {
    // First, so that Screen cannot call into a window that is being taken down.
    Screen::SetWindowHooks({});
    overlay_.reset();  // it needs the context
    if (window_ && !placeKey_.empty()) {
        // The rectangle is the last windowed one while the flag is the current state, so a window
        // closed in full screen still remembers its windowed size.
        place_.fullScreen = fullScreen_;
        SaveWindowPlace(placeKey_, place_);
    }
    // The context goes before the window it was created for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
}

// Reports pixels rather than window units. On a high-density display the two differ: a window of
// 800 x 600 at scale 2 has 1600 x 1200 pixels.
void Window::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    Screen::ReportSize(drawableWidth_, drawableHeight_);
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: Application::Quit(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::NotifyFocus(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::NotifyFocus(false);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateDrawableSize();
                // Moves and resizes in full screen are left out, or they would overwrite the
                // rectangle to return to.
                if ((e.window.event == SDL_WINDOWEVENT_MOVED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
                    !fullScreen_)
                    NotePlace();
                break;
            case SDL_KEYDOWN:
                // Key repeats are ignored; otherwise holding F11 would keep switching back and
                // forth.
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullScreen(!fullScreen_);
                break;
            default: break;
        }
        // Input and the overlay get every event, including those already handled above.
        InputSdl::Feed(&e);
        if (overlay_) overlay_->Feed(e);
    }
}

void Window::DrawOverlay(const RenderStats& stats) {
    if (overlay_) overlay_->Draw(stats);
}

void Window::ToggleOverlay() {
    if (overlay_) overlay_->Toggle();
}

void Window::NotePlace() {
    SDL_GetWindowPosition(window_, &place_.x, &place_.y);
    SDL_GetWindowSize(window_, &place_.width, &place_.height);
}

void Window::SetIcon(const std::string& path) {
    auto file = Resources::Resolve(path, {".png"});
    std::optional<Image> picture = file ? Image::LoadFile(*file) : std::nullopt;
    if (!picture) {
        Log::Warning("Window: no icon picture at " + path);
        return;
    }
    // The surface borrows the picture's pixels instead of copying them, so picture must outlive
    // it. The pitch is in bytes: a picture 32 wide has 128 a row.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture->data(), picture->width(), picture->height(), 32,
                                                              picture->width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::Warning(std::string("Window: cannot use the icon (") + SDL_GetError() + ")");
        return;
    }
    SDL_SetWindowIcon(window_, surface);
    // Frees only the surface; SDL keeps its own copy of the icon, and the pixels still belong to
    // picture.
    SDL_FreeSurface(surface);
}

void Window::SwapBuffers() {
    SDL_GL_SwapWindow(window_);
}

void Window::SetFullScreen(bool value) {
    // The desktop variant keeps the display's resolution and stretches the window over it.
    if (SDL_SetWindowFullscreen(window_, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: cannot change full screen (") + SDL_GetError() + ")");
        return;
    }
    // Changed only once SDL has agreed, so a refused switch leaves the flag and Screen as they
    // were. Events queued by the switch are read later by PumpEvents() and see the new state.
    fullScreen_ = value;
    Screen::ReportFullScreen(value);
    UpdateDrawableSize();
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    // Screen learns the new size at once instead of at the next PumpEvents().
    UpdateDrawableSize();
}

}  // namespace engine
