#pragma once
// The OpenGL backend's shader programs: one shading (the same as the headless rasteriser's,
// Rasterizer.h), compiled per set of features a batch uses. A program without lighting, texture,
// decal or deformation leaves that code out, so llvmpipe shades each pixel only with what it needs,
// and one without a decal's discard lets the depth test run before shading.
#include <array>
#include <cstdint>

#include "engine/render/DrawList.h"

namespace engine {

namespace GlFeature {
enum : unsigned {
    Lit = 1,            // ambient and directional light
    Gloss = 2,          // a highlight and a rim for instances with glossiness
    Textured = 4,       // samples the batch's texture (left out for the plain white one)
    Decal = 8,          // maps the texture across the object's front and draws nothing outside
    Deformed = 16,      // adds each instance's vertex offsets
    SurfaceDecal = 32,  // blends the batch's decal page over the surface, as a decal pass would
    VertexColors = 64,  // the mesh has colours of its own; without, colours are the instance's alone
    TwoTextures = 128,  // instances pick their texture among two, or four with FourTextures too
    FourTextures = 256,
    Traced = 512,  // the sphere found per pixel on a square over its outline (Mesh::traced)
    Count = 1024,
};
}  // namespace GlFeature

// The features a batch needs.
unsigned GlFeaturesOf(const DrawBatch& batch);

struct GlProgram {
    unsigned id = 0;
    int uViewProj = -1, uOpaque = -1, uToLight = -1, uLightColor = -1, uAmbient = -1, uCameraPosition = -1,
        uCameraUp = -1, uVertexCount = -1, uTopDown = -1, uDecalTopDown = -1;
    uint64_t listSerial = 0;  // the draw list whose camera and light it was last given
};

class GlPrograms {
public:
    GlPrograms() = default;
    GlPrograms(const GlPrograms&) = delete;
    GlPrograms& operator=(const GlPrograms&) = delete;
    ~GlPrograms();

    // Builds the full program once and lets it go, so a backend that cannot compile fails at start
    // (logged).
    bool Init();
    // The program for these features, built on first use; null (logged once) when it does not build.
    GlProgram* Get(unsigned features);

    // One texel per vertex offset, in rows of this many (a power of two: the shader divides by it).
    static constexpr int kOffsetRow = 1024;
    // Texture units: the batch's textures from 0, then the offsets and the decal page.
    static constexpr int kOffsetUnit = 4, kDecalUnit = 5;

private:
    std::array<GlProgram, GlFeature::Count> programs_{};
    std::array<bool, GlFeature::Count> failed_{};
};

}  // namespace engine
