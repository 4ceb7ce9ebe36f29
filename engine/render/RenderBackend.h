#pragma once
// What draws the batches: the OpenGL backend in a window, or the headless backend's CPU
// rasteriser. Both follow the same shading (see Rasterizer.h) so their pictures agree.
#include <memory>

#include "engine/render/DrawList.h"
#include "engine/render/Image.h"

namespace engine {

class RenderTexture;
class Texture;

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Draws one camera's list into `target` (null: the screen, `width` x `height` pixels).
    virtual void Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) = 0;
    // The screen as last drawn, rows from the top.
    virtual Image ReadScreen(int width, int height) = 0;
    // Brings a render texture's CPU pixels up to date with its last drawing.
    virtual void Fetch(RenderTexture& target) = 0;
    // A picture's pixels as this backend's copy holds them, rows from the top; empty without one.
    virtual Image ReadTexture(const Texture&) { return {}; }
    // Starts drawing what was sent without waiting for it; Present shows it once it is done.
    virtual void Flush() {}
    virtual void Present() {}
    // A window redraws the screen every frame; headless draws the screen only when asked.
    virtual bool drawsEveryFrame() const = 0;
    // Draw calls issued since the last call.
    virtual int TakeDrawCalls() = 0;
    // Looks drawn for the first time since the last call: a GPU driver builds their shading then,
    // which costs that frame.
    virtual int TakeNewLooks() { return 0; }
};

}  // namespace engine
