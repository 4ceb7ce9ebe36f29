#pragma once
// Draws with OpenGL 3.3 core: one instanced call per batch; meshes and textures are uploaded
// when first drawn and again when their version changes, and freed when they are gone.
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/GlBackendPrograms.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Mesh;
class MeshDeformation;
class Texture;
class Window;

class GlBackend : public RenderBackend {
public:
    // Needs the window's context to be current. Null (logged) when the shaders do not build.
    static std::unique_ptr<GlBackend> Create(Window& window);
    ~GlBackend() override;

    void Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) override;
    Image ReadScreen(int width, int height) override;
    void Fetch(RenderTexture& target) override;
    Image ReadTexture(const Texture& texture) override;
    void Flush() override;
    void Present() override;
    bool drawsEveryFrame() const override { return true; }
    int TakeDrawCalls() override;
    int TakeNewLooks() override;

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> source;
        unsigned version = 0;
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    struct GpuTexture {
        std::weak_ptr<const Texture> source;
        unsigned version = 0;
        unsigned texture = 0;
        int width = 0, height = 0;
    };
    struct GpuTarget {
        std::weak_ptr<const Texture> source;
        int width = 0, height = 0;
        unsigned fbo = 0, color = 0, depth = 0;
    };

    explicit GlBackend(Window& window) : window_(window) {}
    bool Init();
    GpuMesh& Upload(const std::shared_ptr<const Mesh>& mesh);
    unsigned Bind(const std::shared_ptr<const Texture>& texture);
    // The pixels of an uploaded picture, rows from the top.
    Image ReadBack(const GpuTexture& texture);
    GpuTarget& TargetFor(const std::shared_ptr<const RenderTexture>& target);
    void ReleaseUnused();
    // One batch's instanced call; `onScreen`: into the window rather than a render texture.
    void Submit(const DrawList& list, const DrawBatch& batch, bool onScreen);
    // Draws the looks the list may show soon that were never drawn (the list's `ahead`, and its
    // wobble-ready batches with offsets), before the screen's clear wipes them: the driver builds a
    // look's shading on its first draw, and a frame in play should not wait for that.
    void PrepareAhead(const DrawList& list);
    // What the driver builds shading for: the program, the blending, the culling, the target.
    static size_t LookOf(unsigned features, const DrawBatch& batch, bool onScreen);
    static constexpr size_t kLooks = GlFeature::Count * 3 * 2 * 2;
    // Gives the program the list's camera and light.
    void UseList(GlProgram& program, const DrawList& list);
    // The offsets of the batch's deformed instances, for the vertex shader.
    void UploadOffsets(const DrawBatch& batch, const GlProgram& program);

    Window& window_;
    GlPrograms programs_;
    uint64_t listSerial_ = 0;
    unsigned instanceBuffer_ = 0, offsetTexture_ = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    std::unordered_map<uint64_t, GpuTexture> textures_;
    std::unordered_map<uint64_t, GpuTarget> targets_;
    // The offsets texture as last sent: which deformation, at which version, fills each slot.
    struct Shown {
        std::shared_ptr<const MeshDeformation> deformation;
        unsigned version = 0;
    };
    std::vector<float> offsets_;
    std::vector<Shown> offsetsShown_;
    size_t offsetVertices_ = 0, offsetRows_ = 0;
    GlProgram* bound_ = nullptr;                       // the program in use within the list being drawn
    std::vector<float> instances_;                     // the batch's instance data as sent
    std::shared_ptr<MeshDeformation> restingOffsets_;  // all zero: a wobble-ready look drawn ahead
    std::vector<bool> drawn_ = std::vector<bool>(kLooks);
    int drawCalls_ = 0, newLooks_ = 0;
};

}  // namespace engine
