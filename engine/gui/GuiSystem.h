#pragma once
// The interface in the frame loop: after the input poll the stage sends touch events; with the
// tweens it advances transitions, movie clips, progress tweens and lists; after the 3D pass it
// draws the UI root over the screen, batched by texture (atlas pages, the text page), in both
// render backends.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"

namespace engine {
class Camera;
}

namespace engine::gui {

class GuiSystem : public EngineSystem, public ScreenOverlay {
public:
    static GuiSystem& Get() { return Engine::System<GuiSystem>(); }
    GuiSystem();
    ~GuiSystem() override;

    void PollInput() override;
    void AfterUpdate() override;
    // After the engine's input system and before the game reads input.
    int order() const override { return -90; }

    // ScreenOverlay: what the interface draws this frame, in stage pixels.
    void BuildOverlay(std::vector<DrawList>& out, int screenWidth, int screenHeight) override;

    // Draw calls the interface asked for in its last drawing.
    int lastDrawCalls() const { return lastDrawCalls_; }

private:
    struct Drawing;
    const Camera* HostCamera();
    std::unique_ptr<Drawing> drawing_;
    int lastDrawCalls_ = 0;
};

}  // namespace engine::gui
