#pragma once
// The window's input source: the window loop hands every SDL event it polls to Feed (the event is
// an SDL_Event; this header keeps SDL out of its includers). Mouse, touch and key events are taken;
// everything else (window, focus, quit) is left to the window loop.
namespace engine {

class InputSdl {
public:
    // Returns whether the event was an input event it took.
    static bool Feed(const void* sdlEvent);
};

}  // namespace engine
