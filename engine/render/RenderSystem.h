#pragma once
// Draws the scene each frame. Headless by default (the CPU rasteriser, which draws the screen only
// when a screenshot asks for it); OpenWindow switches to an SDL2 window with OpenGL.
//
// In the frame loop: PollInput pumps the window's events, Render draws every enabled camera (by
// depth; cameras with a target texture draw into it), EndOfFrame hands the drawing over to the
// rasteriser. The picture is shown at the next Render, after the game's next update, so the
// rasteriser draws while the game updates.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Window.h"

namespace engine {

class Camera;
struct Prefab;
class RenderBackend;
class RenderTexture;
class Texture;

// Drawn over the screen after every camera, in the same frame and in screenshots: the interface.
class ScreenOverlay {
public:
    virtual ~ScreenOverlay() = default;
    // Lists to draw in order; each should clear only depth (or nothing).
    virtual void BuildOverlay(std::vector<DrawList>& out, int screenWidth, int screenHeight) = 0;
};

struct RenderStats {
    int cameras = 0;
    int drawCalls = 0;
    int instances = 0;
    int triangles = 0;
    int newLooks = 0;  // drawn for the first time: a window's driver built their shading
};

class RenderSystem : public EngineSystem {
public:
    RenderSystem();
    ~RenderSystem() override;

    // Opens the window and draws with OpenGL from now on. False (logged; still headless) when no
    // window can be opened.
    bool OpenWindow(const WindowOptions& options = {});
    Window* window() const { return window_.get(); }
    bool hasWindow() const { return window_ != nullptr; }

    void PollInput() override;
    void Render() override;
    void EndOfFrame() override;
    // Pumps first, draws before other render-phase systems, hands the drawing over after them.
    int order() const override { return -100; }

    // What a camera would draw now.
    DrawList BuildDrawList(const Camera& camera) const;
    // Draws one camera now, into its target texture or the screen.
    void RenderCamera(Camera& camera);
    // Draws every screen camera now and returns the picture (rows from the top).
    Image CaptureScreen();
    // CaptureScreen saved as PNG; false (logged) when it cannot be written.
    bool SaveScreenshot(const std::filesystem::path& file);
    // A render texture's pixels as last drawn.
    Image ReadPixels(RenderTexture& texture);
    // A picture's pixels as the GPU holds them; empty when it holds none (headless).
    Image ReadTexture(const Texture& texture);

    // Gets a window ready to draw what the template shows: its renderers draw once, unseen, in the
    // next frame, so that the first one spawned in play does not wait while the driver builds the
    // shading of a look nothing else had. Nothing of the template stays in the scene; headless, or
    // without a main camera, it does nothing.
    void WarmUp(const Prefab& prefab);

    // Overlays draw in the order they were added; a removed one is no longer asked.
    void AddOverlay(ScreenOverlay* overlay);
    void RemoveOverlay(ScreenOverlay* overlay);

    // What the last frame's Render drew (all cameras).
    const RenderStats& lastFrame() const { return lastFrame_; }

private:
    void Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height);

    std::vector<DrawList> BuildOverlays();
    void DrawOverlays(const std::vector<DrawList>& lists, bool countStats);
    // Shows the picture EndOfFrame left drawing, if any.
    void ShowPending();

    std::unique_ptr<Window> window_;
    std::vector<ScreenOverlay*> overlays_;
    std::unique_ptr<RenderBackend> backend_;
    std::vector<DrawBatch> warmUps_;  // for the next screen camera that clears the picture
    RenderStats current_, lastFrame_;
    bool pending_ = false;
};

}  // namespace engine
