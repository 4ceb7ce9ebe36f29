#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <map>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

std::map<int, Window::EventListener>& Listeners() {
    static std::map<int, Window::EventListener> listeners;
    return listeners;
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowOptions& options) {
    // Touches arrive as touches; the input floor treats the mouse as the first finger itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("Window: no display (") + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    std::unique_ptr<Window> window(new Window());
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       options.width, options.height, flags);
    if (!window->window_) {
        Log::Warning(std::string("Window: cannot open a window with OpenGL (") + SDL_GetError() + ")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    window->context_ = SDL_GL_CreateContext(window->window_);
    if (!window->context_) {
        Log::Warning(std::string("Window: no OpenGL 3.3 core context (") + SDL_GetError() + ")");
        return nullptr;  // the destructor closes the window
    }
    if (epoxy_gl_version() < 33) {
        Log::Warning("Window: OpenGL " + std::to_string(epoxy_gl_version()) + " is older than 3.3");
        return nullptr;
    }
    window->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    window->fullScreen_ = options.fullScreen;
    window->UpdateDrawableSize();
    Screen::ReportFullScreen(window->fullScreen_);
    Window* raw = window.get();
    Screen::SetWindowHooks({[raw](int w, int h) { raw->SetSize(w, h); }, [raw](bool f) { raw->SetFullScreen(f); }});
    Log::Info(std::string("Window: ") + std::to_string(window->drawableWidth_) + "x" +
              std::to_string(window->drawableHeight_) + " pixels, OpenGL " +
              reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + (window->vsync_ ? ", vsync" : ", no vsync"));
    return window;
}

bool Window::CanOpen() {
    WindowOptions probe;
    probe.hidden = true;
    probe.width = probe.height = 64;
    return Open(probe) != nullptr;
}

Window::~Window() {
    Screen::SetWindowHooks({});
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

void Window::UpdateDrawableSize() {
    SDL_GL_GetDrawableSize(window_, &drawableWidth_, &drawableHeight_);
    Screen::ReportSize(drawableWidth_, drawableHeight_);
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::NotifyFocus(true);
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::NotifyFocus(false);
                else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateDrawableSize();
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) SetFullScreen(!fullScreen_);
                break;
            default:
                break;
        }
        // Copied first: a listener may add or remove listeners.
        auto listeners = Listeners();
        for (auto& [id, listener] : listeners) listener(e);
    }
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::SetFullScreen(bool value) {
    if (SDL_SetWindowFullscreen(window_, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window: cannot change full screen (") + SDL_GetError() + ")");
        return;
    }
    fullScreen_ = value;
    Screen::ReportFullScreen(value);
    UpdateDrawableSize();
}

void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
    UpdateDrawableSize();
}

int Window::AddEventListener(EventListener listener) {
    static int next = 0;
    Listeners()[++next] = std::move(listener);
    return next;
}

void Window::RemoveEventListener(int id) { Listeners().erase(id); }

}  // namespace engine
