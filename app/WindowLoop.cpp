/*
 * Opens the game's window and drives the engine in real time. OpenGameWindow returns false when
 * there is no display, leaving the caller to run headless. RunWindowed then measures the time
 * between frames, hands it to the engine and waits where vsync does not set the pace.
 */
#include "WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

bool OpenGameWindow(const CommandLine& cl) {
    WindowOptions options;
    options.allowOffscreen = !cl.screenshot.empty();
    options.icon = "Icons/dropmerge_64";
    options.placeKey = "Window";
    if (Engine::System<RenderSystem>().OpenWindow(options)) return true;
    Log::Info("no display: running headless");
    return false;
}

void RunWindowed(const CommandLine& cl) {
    // A stall (a dragged window, a debugger) must not hand physics one huge step.
    constexpr float kLongestFrame = 0.1f;
    Clock::time_point last = Clock::now();
    for (int frame = 0; cl.frames < 0 || frame < cl.frames; ++frame) {
        Clock::time_point now = Clock::now();
        float delta = std::chrono::duration<float>(now - last).count();
        // Taken from the real time, so a stall is dropped and not made up later: after 2 s the
        // game moves on by 0.1 s and the other 1.9 s are lost.
        last = now;
        Engine::Frame(std::clamp(delta, 0.0f, kLongestFrame));
        if (Application::quitRequested()) break;
        const Window* window = Engine::System<RenderSystem>().window();
        if (window && window->vsync()) continue;
        const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        // Counted from the frame's start, so its work is part of the wait: at 60 fps a frame that
        // took 10 ms sleeps about 6.7 ms, and one that ran over does not sleep.
        std::this_thread::sleep_until(
            now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
    }
}
