/*
 * Turns the items a camera may draw into batches that each share one mesh, shader and decal. Add
 * drops items out of view, picks the mesh to draw and files each under opaque, decal or
 * transparent; Finish orders the three groups and returns them in that sequence. Opaque and decal
 * items join a matching batch at once, while each transparent item waits alone, because only its
 * place in the final order shows which neighbours it can share a call with. Depths of opaque
 * instances are kept in a list parallel to the batches, and both must grow together. Finish
 * empties the collector.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Meshes and decals are compared by identity, not content. Textures are left out because one batch
// can hold several, chosen per instance by slot.
bool SameKey(const DrawBatch& b, const Mesh* mesh, const ShaderInfo& shader, const Texture* decal) {
    return b.mesh.get() == mesh && b.shader == shader && b.decal.get() == decal;
}

bool OneTexture(const DrawBatch& b, const Texture* texture) {
    return b.textures.size() == 1 && b.textures[0].get() == texture;
}

// The texture a material draws, as a page and a place on it.
std::shared_ptr<const Texture> PageOf(std::shared_ptr<const Texture> texture, TextureRect& rect) {
    // White leaves the tint unchanged where it is multiplied in, so a material without a texture
    // shows its plain colour. For a texture outside an atlas, rect keeps what the caller put
    // there.
    if (!texture) texture = Texture2D::white();
    if (texture->atlasPlace.page) {
        rect = texture->atlasPlace.rect;
        return texture->atlasPlace.page;
    }
    return texture;
}

// Looks at the first instance only, so it suits the one-instance batches of the transparent list.
// The comparison with identity is exact: a tiny offset is enough to rule out joining.
bool InWorldSpace(const DrawBatch& b) {
    const Matrix4x4 identity;
    const InstanceData& only = b.instances[0];
    return only.deformation < 0 && std::equal(only.model.m, only.model.m + 16, identity.m);
}

// Puts a batch's instances in order of `depths` (one per instance), nearest first; says the nearest.
float SortNearestFirst(DrawBatch& batch, const std::vector<float>& depths) {
    // Sorts indices instead of the instances themselves, since the depths lie in a separate list.
    // Depths 7, 2, 5 give the order 1, 2, 0 and a result of 2. The batch must not be empty, as the
    // last line reads the first entry.
    std::vector<uint32_t> order(depths.size());
    for (uint32_t k = 0; k < order.size(); ++k) order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return depths[a] < depths[b]; });
    std::vector<InstanceData> sorted;
    sorted.reserve(order.size());
    for (uint32_t k : order) sorted.push_back(batch.instances[k]);
    batch.instances = std::move(sorted);
    return depths[order.front()];
}

}  // namespace

// Join keeps just one instance for the whole run, so whatever it cannot store per vertex has to be
// equal here: emission, glossiness and the texture rectangle. Colours may differ, because they are
// baked into the vertices.
bool DrawCollector::Joinable(const DrawBatch& a, const DrawBatch& b) {
    const InstanceData &x = a.instances[0], &y = b.instances[0];
    return a.shader == b.shader && OneTexture(a, b.textures[0].get()) && OneTexture(b, a.textures[0].get()) &&
           !a.decal && !b.decal && InWorldSpace(a) && InWorldSpace(b) && x.emission == y.emission &&
           x.glossiness == y.glossiness && x.uvRect.u == y.uvRect.u && x.uvRect.v == y.uvRect.v &&
           x.uvRect.width == y.uvRect.width && x.uvRect.height == y.uvRect.height;
}

DrawBatch DrawCollector::Join(size_t begin, size_t end) {
    // One mesh in the drawing order of its parts: the same pixels as drawing them one by one. Each
    // part's instance colour goes into its vertex colours, which the shading multiplies alike.
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<uint32_t> triangles;
    for (size_t k = begin; k < end; ++k) {
        const DrawBatch& part = transparent_[k].batch;
        const Mesh& mesh = *part.mesh;
        const size_t n = mesh.vertexCount();
        // Indices of a part count from its own first vertex and are shifted past the parts before
        // it: after a part of 4 vertices, index 2 of the next becomes 6.
        const uint32_t base = static_cast<uint32_t>(vertices.size());
        const Color tint = part.instances[0].color;
        vertices.insert(vertices.end(), mesh.vertices().begin(), mesh.vertices().end());
        for (size_t v = 0; v < n; ++v) {
            // A mesh may lack normals, UVs or colours. Filling in defaults keeps the lists as long
            // as the vertex list, so later parts stay lined up with their own vertices.
            normals.push_back(mesh.normals().size() == n ? mesh.normals()[v] : Vector3::up());
            uvs.push_back(mesh.uv().size() == n ? mesh.uv()[v] : Vector2{});
            const Color c = mesh.colors().size() == n ? mesh.colors()[v] : Color::white();
            colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
        }
        for (uint32_t index : mesh.triangles()) triangles.push_back(base + index);
    }
    auto joined = std::make_shared<Mesh>();
    joined->name = "joined";
    joined->SetVertices(std::move(vertices));
    joined->SetNormals(std::move(normals));
    joined->SetUVs(std::move(uvs));
    joined->SetColors(std::move(colors));
    joined->SetTriangles(std::move(triangles));
    // Taken only after the loop, which still reads the first part's mesh and colour.
    DrawBatch batch = std::move(transparent_[begin].batch);
    batch.mesh = std::move(joined);
    // The first part's tint is already in its vertices; left here, it would be multiplied in again
    // and would colour the other parts as well.
    batch.instances[0].color = Color::white();
    return batch;
}

// Returns -1 when the batch is full and the texture is not among those it holds; the caller then
// has to try another batch.
int DrawBatch::SlotFor(const std::shared_ptr<const Texture>& texture) {
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i] == texture) return static_cast<int>(i);
    if (textures.size() == kMaxTextures) return -1;
    textures.push_back(texture);
    return static_cast<int>(textures.size() - 1);
}

// An instance carries an index into deformations, not its own position: if the third instance is
// the first deformed one, it gets 0. Instances without a deformation take no entry.
void DrawBatch::Add(InstanceData instance, const std::shared_ptr<const MeshDeformation>& deformation) {
    if (deformation) {
        instance.deformation = static_cast<int>(deformations.size());
        deformations.push_back(deformation);
    }
    instances.push_back(instance);
}

size_t DrawList::instanceCount() const {
    size_t n = 0;
    for (const auto& b : batches) n += b.instances.size();
    return n;
}

size_t DrawList::triangleCount() const {
    size_t n = 0;
    // Three indices make a triangle, so a mesh of 36 indices drawn 10 times counts 120.
    for (const auto& b : batches) n += b.instances.size() * (b.mesh->triangles().size() / 3);
    return n;
}

// Prepares culling and the choice of detail from one view-projection matrix. pixelsAcross_ is the
// number of pixels one world unit covers where w is 1: with a 60 degree view the vertical scale is
// about 1.73, and a height of 1080 gives about 935.
DrawCollector::DrawCollector(Vector3 cameraPosition, Vector3 cameraForward, const Matrix4x4& vp, int pixelHeight)
    : cameraPosition_(cameraPosition), cameraForward_(cameraForward), cull_(true) {
    // Clip space spans 2 across the picture's height; the second row's length is the projection's
    // vertical scale (the view turns, it does not stretch), and the last row gives w.
    pixelsAcross_ = 0.5f * static_cast<float>(pixelHeight) *
                    std::sqrt(vp.at(1, 0) * vp.at(1, 0) + vp.at(1, 1) * vp.at(1, 1) + vp.at(1, 2) * vp.at(1, 2));
    for (int c = 0; c < 4; ++c) wRow_[c] = vp.at(3, c);
    // An orthographic projection has the same w everywhere, so the first three entries of its last
    // row are zero.
    perspective_ = wRow_[0] != 0 || wRow_[1] != 0 || wRow_[2] != 0;
    // Each plane is the last row of the view-projection plus or minus one of the others.
    for (int p = 0; p < 6; ++p) {
        // p counts the planes in pairs: p = 3 gives row 1 with a minus sign, the plane w - y = 0
        // at the top of the view.
        const int row = p / 2;
        const float sign = p % 2 ? -1.0f : 1.0f;
        float length = 0;
        for (int c = 0; c < 4; ++c) {
            planes_[p][c] = vp.at(3, c) + sign * vp.at(row, c);
            if (c < 3) length += planes_[p][c] * planes_[p][c];
        }
        length = std::sqrt(length);
        // With unit normals the plane equation gives distances in world units, which Visible
        // compares with a radius.
        if (length > 0)
            for (float& k : planes_[p]) k /= length;
    }
}

bool DrawCollector::Visible(const Item& item) const {
    // A deformed mesh may reach past its bounds; it is drawn.
    if (!cull_ || (item.deformation && item.deformation->deformed())) return true;
    const Bounds bounds = item.mesh->bounds();
    const Vector3 centre = item.model.MultiplyPoint3x4(bounds.center);
    const Vector3 e = bounds.extents;
    // The sum of the scaled half-sizes is never less than the distance to the farthest corner. A
    // unit-scale box with extents of 1 gets 3 where 1.73 would do, so some items just outside are
    // kept but none inside is lost.
    const float radius = std::fabs(e.x) * item.model.MultiplyVector(Vector3::right()).magnitude() +
                         std::fabs(e.y) * item.model.MultiplyVector(Vector3::up()).magnitude() +
                         std::fabs(e.z) * item.model.MultiplyVector(Vector3::forward()).magnitude();
    // One plane with the whole sphere behind it is enough to drop the item.
    for (const auto& plane : planes_)
        if (plane[0] * centre.x + plane[1] * centre.y + plane[2] * centre.z + plane[3] < -radius) return false;
    return true;
}

std::shared_ptr<const Mesh> DrawCollector::Detail(const Item& item) const {
    if (item.mesh->coarser().empty() || pixelsAcross_ <= 0) return item.mesh;
    const Matrix4x4& m = item.model;
    const float w = wRow_[0] * m.at(0, 3) + wRow_[1] * m.at(1, 3) + wRow_[2] * m.at(2, 3) + wRow_[3];
    // At or behind the camera's plane the division below has no useful result, so the full mesh is
    // used.
    if (w <= 0) return item.mesh;
    const float scale =
        std::max({m.MultiplyVector(Vector3::right()).magnitude(), m.MultiplyVector(Vector3::up()).magnitude(),
                  m.MultiplyVector(Vector3::forward()).magnitude()});
    // With scale 1, pixelsAcross_ 935 and w 20, one unit covers about 47 pixels. A level with a
    // gap of 0.01 is then off by 0.47 of a pixel and accepted; one with 0.02, at 0.94, is not.
    const float pixelsPerUnit = scale * pixelsAcross_ / w;
    std::shared_ptr<const Mesh> chosen = item.mesh;
    // The last level that passes wins, so the list has to run from finer to coarser.
    for (const Mesh::Coarser& level : item.mesh->coarser())
        if (level.gap * pixelsPerUnit < 0.5f) chosen = level.mesh;
    return chosen;
}

// Tries to draw the decal within its surface's own call, and returns null where that cannot be
// done. An instance has room for a decal's colour and rectangle but not for its glow, so a glowing
// decal is turned down, as are those on transparent or decal surfaces.
std::shared_ptr<const Texture> DrawCollector::JoinDecal(const Item& item, InstanceData& instance) {
    const Material& d = *item.decal;
    const Color glow = d.GetColor("_EmissionColor", Color::clear());
    if (item.material->shaderInfo().transparent() || item.material->shaderInfo().decal || !d.shaderInfo().decal ||
        glow.r != 0 || glow.g != 0 || glow.b != 0)
        return nullptr;
    const Color tint = d.tint();
    instance.decalColor = {tint.r * item.color.r, tint.g * item.color.g, tint.b * item.color.b, tint.a * item.color.a};
    return PageOf(d.mainTexture(), instance.decalRect);
}

bool DrawCollector::Traceable(const Item& item) const {
    if (!item.mesh->traced() || !perspective_) return false;
    const ShaderInfo& shader = item.material->shaderInfo();
    // A decal finds the sphere as its surface does, so it lies on it wherever that surface is drawn.
    if (shader.transparent() && !shader.decal) return false;
    const Matrix4x4& m = item.model;
    const Vector3 x = m.MultiplyVector(Vector3::right()), y = m.MultiplyVector(Vector3::up()),
                  z = m.MultiplyVector(Vector3::forward());
    // Cubing the largest axis length makes the flatness test below independent of size: a tiny
    // sphere passes just as a large one does.
    const float scale = std::max({x.magnitude(), y.magnitude(), z.magnitude()});
    // Flat in some direction, it has no sphere to find.
    if (std::fabs(Vector3::Dot(Vector3::Cross(x, y), z)) <= 1e-6f * scale * scale * scale) return false;
    // The stand-in spans the outline of the sphere around it, which grows without end as the camera
    // nears it.
    const Vector3 centre{m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    // Half the largest scale is the sphere's radius, plus a 5 percent margin. At scale 2 the
    // camera must be more than 1.05 units from the centre; nearer than that, the ordinary mesh is
    // drawn.
    return (centre - cameraPosition_).magnitude() > 0.5f * scale * 1.05f;
}

// Files one item, or two when its decal needs a call of its own. Items without a mesh, material or
// triangles are dropped silently.
void DrawCollector::Add(Item item) {
    if (!item.mesh || !item.material || item.mesh->triangles().empty() || !Visible(item)) return;
    const Material& m = *item.material;
    TextureRect uvRect;
    std::shared_ptr<const Texture> texture = PageOf(item.texture ? item.texture : m.mainTexture(), uvRect);
    Color tint = m.tint();
    InstanceData instance;
    instance.model = item.model;
    instance.color = {tint.r * item.color.r, tint.g * item.color.g, tint.b * item.color.b, tint.a * item.color.a};
    instance.emission = m.GetColor("_EmissionColor", Color::clear());
    instance.glossiness = Mathf::Clamp01(m.GetFloat("_Glossiness"));
    instance.uvRect = uvRect;
    std::shared_ptr<const Texture> decal;
    if (item.decal) {
        decal = JoinDecal(item, instance);
        if (!decal) {
            // Drawn on its own after the surface, over the same mesh and placement.
            Item own = item;
            // The copy becomes an ordinary item with the decal's material. Clearing texture makes
            // it use that material's own picture instead of the surface's.
            own.material = item.decal;
            own.decal = nullptr;
            own.texture = nullptr;
            // Must be cleared before the call below, or Add would reach this branch again without
            // end.
            item.decal = nullptr;
            Add(std::move(item));
            Add(std::move(own));
            return;
        }
    }
    std::shared_ptr<const MeshDeformation> deformation;
    std::shared_ptr<const Mesh> deformsAs;
    // A deformation made for another vertex count cannot fit this mesh, so the item is then drawn
    // undeformed.
    if (item.deformation && item.deformation->deformed() && item.deformation->vertexCount() == item.mesh->vertexCount())
        deformation = std::move(item.deformation);
    else if (item.deformable) deformsAs = item.mesh;
    // A deformed item keeps its full mesh, since its deformation has one entry per vertex and
    // would not match a coarser one. deformsAs was set above because this line may replace
    // item.mesh.
    if (!deformation) item.mesh = Traceable(item) ? item.mesh->traced() : Detail(item);
    const ShaderInfo& shader = m.shaderInfo();
    Vector3 position = item.sortPoint.value_or(Vector3{item.model.at(0, 3), item.model.at(1, 3), item.model.at(2, 3)});
    // Depth is measured along the camera's forward, so items side by side in one plane tie however
    // far off centre they are.
    float depth = Vector3::Dot(position - cameraPosition_, cameraForward_);
    if (!shader.transparent() || shader.decal) {
        // Few distinct keys: a linear search beats hashing here.
        const bool isDecal = shader.decal;
        std::vector<DrawBatch>& group = isDecal ? decals_ : opaque_;
        for (size_t i = 0; i < group.size(); ++i) {
            if (!SameKey(group[i], item.mesh.get(), shader, decal.get())) continue;
            instance.texture = group[i].SlotFor(texture);
            // A full batch is passed over, and the search goes on to a later one with the same key
            // or ends in a new batch.
            if (instance.texture < 0) continue;
            group[i].Add(instance, deformation);
            if (deformsAs && !group[i].deformsAs) group[i].deformsAs = std::move(deformsAs);
            // The depth goes to the same index as the batch and in the order of its instances,
            // which SortNearestFirst depends on. Decals are not sorted by depth, so they have
            // none.
            if (!isDecal) opaqueDepths_[i].push_back(depth);
            return;
        }
        instance.texture = 0;
        group.push_back({item.mesh, shader, {texture}, decal, {}, {}, std::move(deformsAs)});
        group.back().Add(instance, deformation);
        if (!isDecal) opaqueDepths_.push_back({depth});
        return;
    }
    // Carries no decal: JoinDecal refuses transparent surfaces, so one has already been split off
    // by now.
    transparent_.push_back({{item.mesh, shader, {texture}, nullptr, {}, {}, nullptr}, item.sortingOrder, depth});
    transparent_.back().batch.Add(instance, deformation);
}

std::vector<DrawBatch> DrawCollector::Finish() {
    // Opaque batches nearest first, and the instances within each: what they cover fails the depth
    // test before it is shaded.
    std::vector<float> nearest(opaque_.size());
    for (size_t i = 0; i < opaque_.size(); ++i) nearest[i] = SortNearestFirst(opaque_[i], opaqueDepths_[i]);
    std::vector<size_t> order(opaque_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // A batch takes its place by its nearest instance, even if its others lie far behind the next
    // batch.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return nearest[a] < nearest[b]; });
    std::vector<DrawBatch> out;
    out.reserve(opaque_.size() + decals_.size() + transparent_.size());
    for (size_t i : order) out.push_back(std::move(opaque_[i]));
    // Decals follow all the opaque batches, so the surfaces they lie on are already drawn, and
    // they keep the order in which their batches were begun.
    std::move(decals_.begin(), decals_.end(), std::back_inserter(out));
    // sortingOrder comes first, then the farthest, so that nearer items blend over those behind.
    // Order 0 at depth 9 precedes order 0 at depth 4, and both precede order 1 at depth 20. Ties
    // stay in the order they were added.
    std::stable_sort(transparent_.begin(), transparent_.end(), [](const Transparent& a, const Transparent& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.depth > b.depth;
    });
    // Marks where the transparent batches begin, so the first of them is never merged into an
    // opaque or decal batch before it.
    size_t firstTransparent = out.size();
    for (size_t i = 0; i < transparent_.size();) {
        // Neighbours in the drawing order with the same key still share one call; so do runs of
        // geometry already in world space (trails, particles, lines), joined into one mesh.
        size_t end = i + 1;
        while (end < transparent_.size() && Joinable(transparent_[i].batch, transparent_[end].batch)) ++end;
        // A run of one gains nothing from a new mesh and goes on to the instancing test below.
        if (end - i > 1) {
            out.push_back(Join(i, end));
            i = end;
            continue;
        }
        const DrawBatch& single = transparent_[i].batch;
        // Only the batch written last may be extended; adding to an earlier one would draw this
        // item ahead of those between them.
        if (out.size() > firstTransparent && SameKey(out.back(), single.mesh.get(), single.shader, nullptr) &&
            OneTexture(out.back(), single.textures[0].get()))
            out.back().Add(single.instances[0], single.deformations.empty() ? nullptr : single.deformations[0]);
        else out.push_back(std::move(transparent_[i].batch));
        ++i;
    }
    // The batches have been moved out, so the emptied shells are cleared; opaqueDepths_ goes along
    // to stay in step with opaque_ if the collector is filled again.
    opaque_.clear();
    opaqueDepths_.clear();
    decals_.clear();
    transparent_.clear();
    return out;
}

}  // namespace engine
