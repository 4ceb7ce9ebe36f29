#include "engine/render/HeadlessBackend.h"

#include "engine/render/Rasterizer.h"
#include "engine/render/Texture.h"

namespace engine {

void HeadlessBackend::Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) {
    Image* color = target ? &target->pixels_ : &screen_;
    std::vector<float>* depth = target ? &textureDepth_ : &screenDepth_;
    if (color->width() != width || color->height() != height) *color = Image(width, height);
    // Render textures share one depth buffer: each camera that draws into one clears it first
    // unless it asks for nothing to be cleared.
    RasterTarget raster{color, depth};
    RasterClear(raster, list.clear, list.clearColor);
    for (const DrawBatch& batch : list.batches) {
        RasterBatch(raster, list, batch);
        ++drawCalls_;
    }
}

Image HeadlessBackend::ReadScreen(int width, int height) {
    if (screen_.width() != width || screen_.height() != height) return Image(width, height);
    return screen_;
}

int HeadlessBackend::TakeDrawCalls() {
    int n = drawCalls_;
    drawCalls_ = 0;
    return n;
}

}  // namespace engine
