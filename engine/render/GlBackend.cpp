/*
 * Draws a DrawList with OpenGL: it clears the screen or a render texture, then submits the batches
 * in list order, one instanced draw call for each. Meshes, textures and render targets get GPU
 * copies on first use, kept by id with a weak reference to their source; a new version or size
 * brings a new upload, and Present deletes copies whose source is gone. Batches share one instance
 * buffer, refilled for each of them, and one float texture holding vertex offsets. Init has to
 * succeed before drawing, since later calls rely on the buffers and the GL state it sets up.
 */
#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <bit>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlBackendPrograms.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// The sum of the attribute sizes in Upload, 3 + 3 + 2 + 4; both must change together.
constexpr int kVertexFloats = 12;  // position, normal, uv, colour
// Model matrix, colour, emission with the glossiness as alpha, place on the texture page, the
// deformation's row (-1: none) and the texture's slot, the decal's colour, its place on the decal
// page, and the object's axes across its front as the camera sees it.
constexpr int kInstanceFloats = 48;
// 48 / 4 = 12 attributes, at locations 4 to 15 after the four of the vertex. Together they fill
// the 16 that OpenGL guarantees, so more instance data needs another way in.
constexpr int kInstanceAttributes = kInstanceFloats / 4;
constexpr int kOffsetRow = GlPrograms::kOffsetRow;

// The plane equations whose values at a world point are where it lies across the object's front:
// the object's width and height on axes square to the line of sight to its centre, 0.5 there.
using Plane = std::array<float, 4>;
// For an object 2 wide centred at x = 5, with `right` along +x, the first plane is 0.5x - 2: 0 at
// its left edge (4), 0.5 at the centre and 1 at its right edge (6). A size of zero gives the
// constant 0.5 instead of a division by zero.
std::pair<Plane, Plane> AcrossFront(const DrawList& list, const Matrix4x4& model) {
    const Vector3 centre{model.at(0, 3), model.at(1, 3), model.at(2, 3)};
    const Vector3 sight = list.orthographic ? list.cameraForward : (centre - list.cameraPosition).normalized();
    const Vector3 right = Vector3::Cross(list.cameraUp, sight).normalized(), up = Vector3::Cross(sight, right);
    const float width = model.MultiplyVector(Vector3::right()).magnitude();
    const float height = model.MultiplyVector(Vector3::up()).magnitude();
    const Vector3 x = width > 0 ? right / width : Vector3{}, y = height > 0 ? up / height : Vector3{};
    return {Plane{x.x, x.y, x.z, 0.5f - Vector3::Dot(centre, x)}, Plane{y.x, y.y, y.z, 0.5f - Vector3::Dot(centre, y)}};
}

}  // namespace

std::unique_ptr<GlBackend> GlBackend::Create(Window& window) {
    std::unique_ptr<GlBackend> backend(new GlBackend(window));
    if (!backend->Init()) return nullptr;
    return backend;
}

// Needs a current GL context. The instance buffer is made here because the vertex arrays built in
// Upload record its name.
bool GlBackend::Init() {
    if (!programs_.Init()) return false;
    glGenBuffers(1, &instanceBuffer_);
    glGenTextures(1, &offsetTexture_);
    glBindTexture(GL_TEXTURE_2D, offsetTexture_);
    // The default minifying filter expects mipmaps, which this texture has none of, so it would
    // count as incomplete. Nearest also keeps the offsets of neighbouring vertices from blending.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_DEPTH_TEST);
    // Equal depth passes, so a decal drawn in a later batch over the same mesh isn't rejected by
    // the surface it lies on.
    glDepthFunc(GL_LEQUAL);
    return true;
}

GlBackend::~GlBackend() {
    // Pages whose pixels only this copy holds take them back before it goes.
    for (auto& [id, t] : textures_) {
        // This has to run while the textures still exist. A page whose owner is gone locks to null
        // and is skipped, as nobody is left to take the pixels.
        const auto source = t.source.lock();
        const auto* page = dynamic_cast<const Texture2D*>(source.get());
        if (page && page->onlyOnGpu()) page->ReturnPixels(ReadBack(t));
    }
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.texture);
    for (auto& [id, t] : targets_) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    if (instanceBuffer_) glDeleteBuffers(1, &instanceBuffer_);
    if (offsetTexture_) glDeleteTextures(1, &offsetTexture_);
}

// Returns the mesh's GPU copy, sending vertices and indices again when the version differs. The
// vertex layout is recorded once, when the vertex array is made, and outlives later uploads
// because the buffer names stay the same.
GlBackend::GpuMesh& GlBackend::Upload(const std::shared_ptr<const Mesh>& mesh) {
    GpuMesh& g = meshes_[mesh->id()];
    if (g.vao && g.version == mesh->version()) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        const GLsizei stride = kVertexFloats * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4};
        for (int a = 0, offset = 0; a < 4; offset += sizes[a], ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(offset * sizeof(float))));
        }
        // glVertexAttribPointer records the buffer bound at that moment, so from here on the
        // attributes read the shared instance buffer instead of the mesh's own.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const GLsizei istride = kInstanceFloats * sizeof(float);
        for (int a = 0; a < kInstanceAttributes; ++a) {
            glEnableVertexAttribArray(4 + a);
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(a * 4 * sizeof(float))));
            // Moves on once per instance instead of once per vertex.
            glVertexAttribDivisor(4 + a, 1);
        }
        // The index buffer binding belongs to the vertex array, so it is made while g.vao is
        // bound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    }
    g.source = mesh;
    g.version = mesh->version();
    const auto& pos = mesh->vertices();
    const auto& nrm = mesh->normals();
    const auto& uv = mesh->uv();
    const auto& col = mesh->colors();
    std::vector<float> data(pos.size() * kVertexFloats);
    for (size_t i = 0; i < pos.size(); ++i) {
        float* d = &data[i * kVertexFloats];
        // An attribute list whose length differs from the positions counts as absent: normals
        // become up, texture coordinates zero and colours white.
        Vector3 n = nrm.size() == pos.size() ? nrm[i] : Vector3::up();
        Vector2 t = uv.size() == pos.size() ? uv[i] : Vector2{};
        Color c = col.size() == pos.size() ? col[i] : Color::white();
        float v[kVertexFloats] = {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
        std::copy(v, v + kVertexFloats, d);
    }
    // Binding the vertex array also brings back its index buffer. Without this the index upload
    // below would go into whichever mesh was bound last.
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->triangles().size() * sizeof(uint32_t), mesh->triangles().data(),
                 GL_DYNAMIC_DRAW);
    g.indexCount = static_cast<int>(mesh->triangles().size());
    return g;
}

// Returns the GL name of an up-to-date copy. An unchanged texture returns early without being
// bound, so callers bind the result themselves; an upload binds on the active unit, so they select
// their unit first.
unsigned GlBackend::Bind(const std::shared_ptr<const Texture>& texture) {
    if (auto rt = std::dynamic_pointer_cast<const RenderTexture>(texture)) return TargetFor(rt).color;
    GpuTexture& g = textures_[texture->id()];
    if (g.texture && g.version == texture->version()) return g.texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    g.source = texture;
    // Taken before g.version is overwritten. The changed rows describe just the latest step: a
    // copy at version 4 can use them to reach 5, but one at 3 would miss the step before and takes
    // the whole picture.
    const bool oneVersionOn = g.version + 1 == texture->version();
    const unsigned held = g.version;
    g.version = texture->version();
    glBindTexture(GL_TEXTURE_2D, g.texture);
    // A page whose pixels only this copy holds takes the blocks written since.
    if (const auto* page = dynamic_cast<const Texture2D*>(texture.get()); page && g.width > 0)
        if (auto blocks = page->TakeBlocksSince(held)) {
            for (const Texture2D::Block& block : *blocks)
                glTexSubImage2D(GL_TEXTURE_2D, 0, block.x, block.y, block.pixels.width(), block.pixels.height(),
                                GL_RGBA, GL_UNSIGNED_BYTE, block.pixels.data());
            // The size, filters and wrap modes from the earlier full upload still hold, and the
            // CPU image isn't asked for on this path.
            return g.texture;
        }
    // The picture's rows as they are, top first: the shaders read them upside down (uTopDown), so
    // no flipped copy is made, and a picture of the same size is written over in place.
    const Image& image = texture->cpuImage();
    const ChangedRows rows = texture->changedRows();
    const bool sameSize = g.width == image.width() && g.height == image.height();
    // A negative or ill-fitting range falls through to the whole picture, and a count of zero
    // sends nothing. Rows starting at 10 in a picture 256 wide begin at byte 10 * 256 * 4 = 10240.
    if (sameSize && oneVersionOn && rows.rowCount >= 0 && rows.firstRow >= 0 &&
        rows.firstRow + rows.rowCount <= image.height()) {
        // Only what the latest version changed (the interface's text page grows a few rows a time).
        if (rows.rowCount > 0)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.firstRow, image.width(), rows.rowCount, GL_RGBA, GL_UNSIGNED_BYTE,
                            image.data() + static_cast<size_t>(rows.firstRow) * image.width() * 4);
    } else if (sameSize) {
        // glTexSubImage2D writes into storage that already exists at this size; any other size
        // needs glTexImage2D below to allocate it.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.data());
        g.width = image.width();
        g.height = image.height();
    }
    GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texture->ReleaseCpuCopy();  // GL keeps its own copy of the pixels
    return g.texture;
}

// The rows come back in the order they were uploaded, top first, so unlike Fetch and ReadScreen
// this needs no flip. It leaves the texture bound on the active unit.
Image GlBackend::ReadBack(const GpuTexture& g) {
    Image image(g.width, g.height);
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    return image;
}

// Gives an empty image for a texture that was not uploaded. Render textures live in targets_, so
// they aren't found here either.
Image GlBackend::ReadTexture(const Texture& texture) {
    const auto it = textures_.find(texture.id());
    if (it == textures_.end() || !it->second.texture) return {};
    return ReadBack(it->second);
}

// Returns the framebuffer for a render texture. A change of size allocates new storage under the
// same GL names, which drops the old picture. Building one leaves framebuffer 0 bound, so Draw
// binds the result afterwards.
GlBackend::GpuTarget& GlBackend::TargetFor(const std::shared_ptr<const RenderTexture>& target) {
    GpuTarget& g = targets_[target->id()];
    g.source = target;
    if (g.fbo && g.width == target->width() && g.height == target->height()) return g;
    if (!g.fbo) {
        glGenFramebuffers(1, &g.fbo);
        glGenTextures(1, &g.color);
        glGenRenderbuffers(1, &g.depth);
    }
    g.width = target->width();
    g.height = target->height();
    glBindTexture(GL_TEXTURE_2D, g.color);
    // Null allocates storage without filling it; the contents are undefined until something is
    // cleared or drawn into them.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, g.width, g.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, g.width, g.height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
    // An incomplete target is logged but still kept and returned.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GlBackend: render texture " + std::to_string(g.width) + "x" + std::to_string(g.height) +
                   " is not a complete framebuffer");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return g;
}

void GlBackend::Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) {
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, TargetFor(target).fbo);
        // Marks the CPU pixels as out of date, which is what makes Fetch read them back.
        target->gpuNewer_ = true;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE0);
    // A new serial makes the per-list uniforms of all programs stale, so Submit sends them again
    // at each program's first use in this list. bound_ is cleared because the previous Draw ended
    // with no program in use.
    ++listSerial_;
    bound_ = nullptr;
    // What the screen's clear wipes next: looks drawn now for the first time leave nothing behind.
    if (!target && list.clear != CameraClearFlags::Nothing && list.clear != CameraClearFlags::Depth) PrepareAhead(list);
    if (list.clear != CameraClearFlags::Nothing) {
        // glClear obeys the depth mask, and a transparent batch drawn by PrepareAhead may have
        // just switched it off; the depth buffer would then keep its old values.
        glDepthMask(GL_TRUE);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (list.clear != CameraClearFlags::Depth) {
            glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
    for (const DrawBatch& batch : list.batches) Submit(list, batch, !target);
    // Puts back the state the batches changed, so the next Draw and other GL code don't inherit
    // blending, culling or a closed depth mask.
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Packs the parts into one number, each in its own place: features 5, blend 1, closed and on
// screen give ((5 * 3 + 1) * 2 + 1) * 2 + 1 = 67. Two looks stay distinct as long as blend values
// are below 3.
size_t GlBackend::LookOf(unsigned features, const DrawBatch& batch, bool onScreen) {
    const size_t blend = static_cast<size_t>(batch.shader.blend);
    return ((features * 3 + blend) * 2 + (batch.mesh->closed ? 1 : 0)) * 2 + (onScreen ? 1 : 0);
}

// Draws looks that the screen hasn't shown yet, so their first-use cost falls here. Submit marks a
// look as drawn, so a later call skips it. Draw must clear colour and depth afterwards to wipe
// what this leaves.
void GlBackend::PrepareAhead(const DrawList& list) {
    auto prepare = [&](const DrawBatch& batch) {
        if (!drawn_[LookOf(GlFeaturesOf(batch), batch, true)]) Submit(list, batch, true);
    };
    for (const DrawBatch& batch : list.ahead) prepare(batch);
    // An instance that may start to wobble next frame: its look with offsets, as one instance at rest.
    for (const DrawBatch& batch : list.batches) {
        if (!batch.deformsAs) continue;
        const InstanceData& first = batch.instances[0];
        DrawBatch wobbling{batch.deformsAs, batch.shader, {batch.textures[first.texture]}, batch.decal, {first}, {},
                           nullptr};
        // The one-instance batch holds a single texture and a single deformation, so the indices
        // copied from the larger batch would point past them.
        wobbling.instances[0].texture = 0;
        wobbling.instances[0].deformation = 0;
        // There is one offset per vertex, so the resting offsets are reused until a mesh with
        // another vertex count comes along.
        if (!restingOffsets_ || restingOffsets_->vertexCount() != batch.deformsAs->vertexCount()) {
            auto offsets = std::make_shared<MeshDeformation>(batch.deformsAs->vertexCount());
            offsets->EditOffsets([](std::vector<Vector3>&) { return true; });
            restingOffsets_ = std::move(offsets);
        }
        wobbling.deformations.push_back(restingOffsets_);
        prepare(wobbling);
    }
}

// Sets up everything one batch needs and draws it. The program comes first because the uniform
// calls act on the one in use; the instance buffer is bound late because Upload may bind a mesh's
// buffer in its place.
void GlBackend::Submit(const DrawList& list, const DrawBatch& batch, bool onScreen) {
    // Pictures hold their rows top first; what GL drew itself, bottom first.
    auto topDown = [](const std::shared_ptr<const Texture>& t) {
        return dynamic_cast<const RenderTexture*>(t.get()) ? 0.0f : 1.0f;
    };
    const unsigned features = GlFeaturesOf(batch);
    GlProgram* program = programs_.Get(features);
    // Without a program the batch is skipped: nothing is counted and its look stays unmarked.
    if (!program) return;
    if (program != bound_) {
        glUseProgram(program->id);
        bound_ = program;
    }
    if (program->listSerial != listSerial_) UseList(*program, list);
    GpuMesh& mesh = Upload(batch.mesh);
    if (batch.decal) {
        glActiveTexture(GL_TEXTURE0 + GlPrograms::kDecalUnit);
        glBindTexture(GL_TEXTURE_2D, Bind(batch.decal));
        glUniform1f(program->uDecalTopDown, topDown(batch.decal));
    }
    float rows[DrawBatch::kMaxTextures] = {};
    // Counting down ends on unit 0, the unit the rest of the code leaves active. Slots past the
    // batch's textures keep 0 in `rows`.
    for (size_t t = batch.textures.size(); t-- > 0;) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(t));
        glBindTexture(GL_TEXTURE_2D, Bind(batch.textures[t]));
        rows[t] = topDown(batch.textures[t]);
    }
    glUniform4fv(program->uTopDown, 1, rows);
    glUniform1i(program->uOpaque, batch.shader.transparent() ? 0 : 1);
    switch (batch.shader.blend) {
        case BlendMode::Opaque:
            // Opaque drawing writes depth and so hides what lies behind it. The transparent modes
            // below still test against that depth but don't write it, so they don't cut holes in
            // each other.
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.5 + 0.5 *
            // 0.5 = 0.75. With the colour factors it would come to 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // Light is added in proportion to the source alpha, and the alpha already in the
            // target stays as it was.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            glDepthMask(GL_FALSE);
            break;
    }
    instances_.resize(batch.instances.size() * kInstanceFloats);
    const bool decal = batch.shader.decal || batch.decal;
    for (size_t i = 0; i < batch.instances.size(); ++i) {
        const InstanceData& in = batch.instances[i];
        float* out = &instances_[i * kInstanceFloats];
        // The matrix fills the first 16 floats, attributes 4 to 7, in memory order.
        std::copy(in.model.m, in.model.m + 16, out);
        const TextureRect& r = in.uvRect;
        const TextureRect& d = in.decalRect;
        const Color& dc = in.decalColor;
        // The planes cost several square roots for each instance, so batches without a decal send
        // zeros.
        const auto [ax, ay] = decal ? AcrossFront(list, in.model) : std::pair<Plane, Plane>{};
        // Eight groups of four, in the order of the instance attributes 8 to 15. The two zeros
        // fill up the group holding the deformation and texture indices, which travel as floats.
        float extra[32] = {in.color.r,
                           in.color.g,
                           in.color.b,
                           in.color.a,
                           in.emission.r,
                           in.emission.g,
                           in.emission.b,
                           in.glossiness,
                           r.u,
                           r.v,
                           r.width,
                           r.height,
                           static_cast<float>(in.deformation),
                           static_cast<float>(in.texture),
                           0,
                           0,
                           dc.r,
                           dc.g,
                           dc.b,
                           dc.a,
                           d.u,
                           d.v,
                           d.width,
                           d.height,
                           ax[0],
                           ax[1],
                           ax[2],
                           ax[3],
                           ay[0],
                           ay[1],
                           ay[2],
                           ay[3]};
        std::copy(extra, extra + 32, out + 16);
    }
    if (!batch.deformations.empty()) UploadOffsets(batch, *program);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // Null asks for fresh storage, so the driver need not wait for earlier draws that still read
    // the old contents of this same buffer.
    glBufferData(GL_ARRAY_BUFFER, instances_.size() * sizeof(float), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, instances_.size() * sizeof(float), instances_.data());
    // A closed mesh hides its own back faces, so they can be dropped; an open one can be seen from
    // both sides.
    if (batch.mesh->closed) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    glBindVertexArray(mesh.vao);
    // With an index buffer in the vertex array, the null pointer means offset 0 in that buffer.
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.instances.size()));
    ++drawCalls_;
    const size_t look = LookOf(features, batch, onScreen);
    if (!drawn_[look]) ++newLooks_;
    drawn_[look] = true;
}

// Sends what stays the same for a whole list. GL keeps uniforms with their program, so switching
// to another program and back within the list needs no second call. `program` has to be in use
// already.
void GlBackend::UseList(GlProgram& program, const DrawList& list) {
    program.listSerial = listSerial_;
    glUniformMatrix4fv(program.uViewProj, 1, GL_FALSE, list.viewProjection.m);
    glUniform3f(program.uToLight, list.light.toLight.x, list.light.toLight.y, list.light.toLight.z);
    glUniform3f(program.uLightColor, list.light.color.r, list.light.color.g, list.light.color.b);
    glUniform3f(program.uAmbient, list.light.ambient.r, list.light.ambient.g, list.light.ambient.b);
    glUniform3f(program.uCameraPosition, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);
    glUniform3f(program.uCameraUp, list.cameraUp.x, list.cameraUp.y, list.cameraUp.z);
}

// Packs the deformations end to end, so vertex v of deformation k sits at texel k * vertices + v,
// wrapping across rows. The shader gets the vertex count to find that place.
void GlBackend::UploadOffsets(const DrawBatch& batch, const GlProgram& program) {
    const size_t vertices = batch.mesh->vertexCount();
    const size_t texels = vertices * batch.deformations.size();
    // Rows in powers of two: the driver builds its vertex shading per kind of texture size, and
    // more wobbling balls then never ask for a new build in play.
    const size_t rows = std::bit_ceil((texels + kOffsetRow - 1) / kOffsetRow);
    // Another vertex count moves the start of the deformations after the first, so nothing
    // remembered about the old layout still describes the texture.
    if (vertices != offsetVertices_) offsetsShown_.clear();
    offsetVertices_ = vertices;
    offsets_.resize(rows * kOffsetRow * 3);
    offsetsShown_.resize(batch.deformations.size());
    // Only the rows holding offsets that changed since they were last sent go up again.
    size_t firstRow = rows, lastRow = 0;
    for (size_t k = 0; k < batch.deformations.size(); ++k) {
        const auto& deformation = batch.deformations[k];
        Shown& shown = offsetsShown_[k];
        // The slot already holds this deformation at this version, both in offsets_ and in the
        // texture.
        if (shown.deformation == deformation && shown.version == deformation->version()) continue;
        shown = {deformation, deformation->version()};
        float* d = &offsets_[k * vertices * 3];
        for (const Vector3& o : deformation->offsets()) {
            *d++ = o.x;
            *d++ = o.y;
            *d++ = o.z;
        }
        // Widens the range to the rows this deformation touches: with 1024-texel rows, k = 1 of
        // 1000 vertices covers texels 1000 to 1999, rows 0 and 1. When nothing changed, firstRow
        // stays above lastRow and no rows are sent.
        firstRow = std::min(firstRow, k * vertices / kOffsetRow);
        lastRow = std::max(lastRow, ((k + 1) * vertices - 1) / kOffsetRow);
    }
    glActiveTexture(GL_TEXTURE0 + GlPrograms::kOffsetUnit);
    glBindTexture(GL_TEXTURE_2D, offsetTexture_);
    // The texture grows but doesn't shrink. New storage loses its old contents, so all of offsets_
    // goes up, including the parts that didn't change.
    if (rows > offsetRows_) {
        offsetRows_ = rows;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F, kOffsetRow, static_cast<GLsizei>(rows), 0, GL_RGB, GL_FLOAT,
                     offsets_.data());
    } else if (firstRow <= lastRow) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(firstRow), kOffsetRow,
                        static_cast<GLsizei>(lastRow - firstRow + 1), GL_RGB, GL_FLOAT,
                        &offsets_[firstRow * kOffsetRow * 3]);
    }
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(program.uVertexCount, static_cast<int>(vertices));
}

// Reads the back buffer, whose contents are undefined after a swap, so it has to come before
// Present. GL gives the bottom row first, hence the flip.
Image GlBackend::ReadScreen(int width, int height) {
    Image image(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    image.FlipVertically();
    return image;
}

// Copies a render texture's picture to the CPU when the GPU has a newer one. Clearing the flag at
// the end makes repeated calls free until the next Draw into it.
void GlBackend::Fetch(RenderTexture& target) {
    auto found = targets_.find(target.id());
    if (!target.gpuNewer_ || found == targets_.end()) return;
    GpuTarget& g = found->second;
    Image image(g.width, g.height);
    glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
    glReadPixels(0, 0, g.width, g.height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    image.FlipVertically();
    target.pixels_ = std::move(image);
    target.gpuNewer_ = false;
}

void GlBackend::Flush() {
    glFlush();
}

void GlBackend::Present() {
    window_.SwapBuffers();
    ReleaseUnused();
}

// Deletes the GL objects of sources that no longer exist. The weak references make this possible:
// the backend's copies don't keep a mesh or texture alive.
void GlBackend::ReleaseUnused() {
    std::erase_if(meshes_, [](auto& entry) {
        const GpuMesh& m = entry.second;
        if (!m.source.expired()) return false;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        return true;
    });
    std::erase_if(textures_, [](auto& entry) {
        if (!entry.second.source.expired()) return false;
        glDeleteTextures(1, &entry.second.texture);
        return true;
    });
    std::erase_if(targets_, [](auto& entry) {
        const GpuTarget& t = entry.second;
        if (!t.source.expired()) return false;
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        return true;
    });
}

// Gives the draw calls since the last time it was asked, those of PrepareAhead included, and
// starts again from zero.
int GlBackend::TakeDrawCalls() {
    return std::exchange(drawCalls_, 0);
}

// Counts looks drawn for the first time since the last call, on the screen or into a render
// texture, and resets the count.
int GlBackend::TakeNewLooks() {
    return std::exchange(newLooks_, 0);
}

}  // namespace engine
