#pragma once
// The window's input source: the window loop hands every SDL event it polls to Feed (the event is
// an SDL_Event; this header keeps SDL out of its includers). Mouse, touch, key and window-size
// events are taken; everything else is left alone.
namespace engine {

class InputSdl {
public:
    // Returns whether the event was an input event it took.
    static bool Feed(const void* sdlEvent);
};

}  // namespace engine
