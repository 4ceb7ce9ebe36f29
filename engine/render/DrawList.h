#pragma once
// What one camera draws, as batches: every object that shares a mesh and a shader goes into one
// instanced draw call (opaque ones with up to four texture pages between them), with its own
// transform, colours, page, place on the page and deformation.
// Objects outside the camera's view are left out; a mesh drawn as it is takes its coarsest stand-in
// whose gap from the true shape shows under half a pixel; an opaque sphere seen in perspective, and a
// decal on one, take its traced stand-in (Mesh::traced) instead.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshDeformation.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Material;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct InstanceData {
    Matrix4x4 model;
    Color color = Color::white();
    Color emission = Color::clear();
    float glossiness = 0;  // the material's "_Glossiness": 0 matte, 1 a small sharp highlight
    TextureRect uvRect;    // where the texture sits on the batch's texture page
    int deformation = -1;  // index into the batch's deformations; -1 draws the mesh as it is
    int texture = 0;       // index into the batch's textures
    // The decal on this instance's surface, when its batch has a decal page: its colour (times the
    // vertex colours) and its place on the page.
    Color decalColor = Color::clear();
    TextureRect decalRect;
};

struct DrawBatch {
    std::shared_ptr<const Mesh> mesh;
    ShaderInfo shader;
    // Never empty, no entry null (white stands for a material without one); opaque batches take up
    // to kMaxTextures, so objects that differ only in their picture still draw in one call.
    std::vector<std::shared_ptr<const Texture>> textures;
    static constexpr size_t kMaxTextures = 4;
    // A decal drawn in the same pass over an opaque surface, as "Unlit/Decal" would draw it on top
    // (mapped across the object's front, blended by its alpha); null: none.
    std::shared_ptr<const Texture> decal;
    std::vector<InstanceData> instances;
    std::vector<std::shared_ptr<const MeshDeformation>> deformations;
    // The mesh its instances draw once a deformer moves their vertices (the next frame may): a
    // backend can get that look ready ahead. Null when none of them is deformable.
    std::shared_ptr<const Mesh> deformsAs;

    void Add(InstanceData instance, const std::shared_ptr<const MeshDeformation>& deformation);
    // The slot of `texture`, taken if there is room; -1 when the batch is full.
    int SlotFor(const std::shared_ptr<const Texture>& texture);
};

struct LightData {
    Vector3 toLight{0, 1, 0};         // unit vector towards the light
    Color color = Color(0, 0, 0, 1);  // colour times intensity; black without a light
    Color ambient = Color(0.4f, 0.4f, 0.4f, 1);
};

struct DrawList {
    Matrix4x4 viewProjection;
    // The camera's place and axes in the world: highlights and decals face it.
    Vector3 cameraPosition, cameraForward{0, 0, 1}, cameraUp{0, 1, 0};
    bool orthographic = false;
    CameraClearFlags clear = CameraClearFlags::SolidColor;
    Color clearColor = Color::black();
    LightData light;
    // In drawing order: opaque first (the batch with the nearest object first), then decals, then the
    // other transparent drawing back to front.
    // A decal lies on the opaque surface it is drawn on, which hides whatever is behind it, so decals
    // need no order among themselves and batch like opaque drawing.
    std::vector<DrawBatch> batches;
    // Looks this list does not draw that may show soon (what a scene is about to spawn): a backend
    // can get ready to draw them, leaving nothing of them on the picture.
    std::vector<DrawBatch> ahead;

    size_t instanceCount() const;
    size_t triangleCount() const;
};

// Collects what renderers draw for one camera and groups it into batches.
class DrawCollector {
public:
    // Without a view-projection nothing is left out and every mesh draws at its own detail (objects
    // drawn through another placement).
    DrawCollector(Vector3 cameraPosition, Vector3 cameraForward)
        : cameraPosition_(cameraPosition), cameraForward_(cameraForward) {}
    // `pixelHeight`: the height of the picture drawn, which sets how large a gap shows.
    DrawCollector(Vector3 cameraPosition, Vector3 cameraForward, const Matrix4x4& viewProjection, int pixelHeight);

    struct Item {
        std::shared_ptr<const Mesh> mesh;
        const Material* material = nullptr;
        std::shared_ptr<const Texture> texture;  // instead of the material's "_MainTex"
        Matrix4x4 model;
        Color color = Color::white();  // times the material's tint
        int sortingOrder = 0;
        // Where transparent drawing is sorted from; the model's origin when unset.
        std::optional<Vector3> sortPoint;
        // Offsets of the mesh's vertices for this object; null or at rest draws the mesh as it is.
        std::shared_ptr<const MeshDeformation> deformation;
        // A decal material drawn next over the same mesh: on an opaque surface it joins the
        // surface's pass, otherwise it draws on its own after it.
        const Material* decal = nullptr;
        // A deformer may give the mesh offsets from one frame to the next (see DrawBatch::deformsAs).
        bool deformable = false;
    };
    void Add(Item item);
    std::vector<DrawBatch> Finish();

    Vector3 cameraPosition() const { return cameraPosition_; }
    Vector3 cameraForward() const { return cameraForward_; }

private:
    struct Transparent {
        DrawBatch batch;
        int sortingOrder;
        float depth;
    };
    bool Visible(const Item& item) const;
    // Whether `item` can draw as its traced sphere: opaque or a decal, in perspective, not flat, and
    // the camera well outside it.
    bool Traceable(const Item& item) const;
    // The mesh to draw `item` with when it has no deformation.
    std::shared_ptr<const Mesh> Detail(const Item& item) const;
    // Puts the decal into `instance` when it can draw in the surface's pass; its page, or null.
    static std::shared_ptr<const Texture> JoinDecal(const Item& item, InstanceData& instance);
    static bool Joinable(const DrawBatch& a, const DrawBatch& b);
    // transparent_[begin, end) as one batch of one mesh.
    DrawBatch Join(size_t begin, size_t end);

    Vector3 cameraPosition_, cameraForward_;
    bool cull_ = false, perspective_ = false;
    float planes_[6][4] = {};  // the view's side, near and far planes, inside >= 0
    // Pixels per world unit at a point: pixelsAcross_ / (wRow_ . point); none without a view.
    float pixelsAcross_ = 0, wRow_[4] = {};
    std::vector<DrawBatch> opaque_, decals_;
    std::vector<std::vector<float>> opaqueDepths_;  // per opaque batch: each instance's depth
    std::vector<Transparent> transparent_;
};

}  // namespace engine
