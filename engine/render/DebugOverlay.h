#pragma once
// The debug overlay for people working on the game, shown and hidden with F3 in the window: the
// time each phase of the last frame took, the counts the systems report (colliders, bodies awake,
// touching pairs) and the frame's draw calls, over outlines of every collider (moving bodies green,
// sleeping ones grey, static colliders blue, triggers yellow). Dear ImGui draws it; it starts on the first F3.
union SDL_Event;
struct SDL_Window;

namespace engine {

struct RenderStats;

class DebugOverlay {
public:
    DebugOverlay(SDL_Window* window, void* glContext) : window_(window), glContext_(glContext) {}
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    // Every event of the window, for the overlay's own widgets once it has started.
    void Feed(const SDL_Event& event);
    void Toggle();
    // While shown: draws over the finished frame.
    void Draw(const RenderStats& stats);
    bool shown() const { return shown_; }

private:
    void Start();
    void DrawOutlines() const;
    void DrawPanel(const RenderStats& stats) const;

    SDL_Window* window_;
    void* glContext_;
    bool started_ = false;
    bool shown_ = false;
};

}  // namespace engine
