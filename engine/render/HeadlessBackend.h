#pragma once
// Draws on the CPU: the screen only when its pixels are asked for, render textures whenever a
// camera draws into them. Slow, but exact enough for tests and screenshots without a display.
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class HeadlessBackend : public RenderBackend {
public:
    void Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) override;
    Image ReadScreen(int width, int height) override;
    void Fetch(RenderTexture&) override {}
    bool drawsEveryFrame() const override { return false; }
    int TakeDrawCalls() override;

private:
    Image screen_;
    std::vector<float> screenDepth_;
    std::vector<float> textureDepth_;
    int drawCalls_ = 0;
};

}  // namespace engine
