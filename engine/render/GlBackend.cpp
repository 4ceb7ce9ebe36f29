#include "engine/render/GlBackend.h"

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/Window.h"

namespace engine {
namespace {

// The same shading as the headless rasteriser (Rasterizer.h).
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in vec4 iUvRect;
layout(location = 11) in vec4 iDeformation;
uniform mat4 uViewProj;
uniform sampler2D uOffsets;
uniform int uVertexCount;
uniform int uOffsetRow;
uniform int uDecal;
uniform int uOrthographic;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
uniform vec3 uCameraUp;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vColor;
out vec3 vEmission;
out float vGloss;
flat out vec4 vUvRect;
void main() {
    vec3 local = aPosition;
    if (iDeformation.x >= 0.0) {
        int texel = int(iDeformation.x) * uVertexCount + gl_VertexID;
        local += texelFetch(uOffsets, ivec2(texel % uOffsetRow, texel / uOffsetRow), 0).xyz;
    }
    vec4 world = iModel * vec4(local, 1.0);
    gl_Position = uViewProj * world;
    vNormal = mat3(iModel) * aNormal;
    vWorld = world.xyz;
    vUv = aUv;
    if (uDecal != 0) {
        vec3 centre = iModel[3].xyz;
        vec3 sight = uOrthographic != 0 ? uCameraForward : normalize(centre - uCameraPosition);
        vec3 right = normalize(cross(uCameraUp, sight));
        vec3 up = cross(sight, right);
        vec3 rel = world.xyz - centre;
        vUv = vec2(dot(rel, right) / length(iModel[0].xyz), dot(rel, up) / length(iModel[1].xyz)) + 0.5;
    }
    vColor = aColor * iColor;
    vEmission = iEmission.rgb;
    vGloss = iEmission.a;
    vUvRect = iUvRect;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vColor;
in vec3 vEmission;
in float vGloss;
flat in vec4 vUvRect;
uniform sampler2D uTexture;
uniform int uLit;
uniform int uOpaque;
uniform int uDecal;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
out vec4 fragColor;
void main() {
    if (uDecal != 0 && (vUv.x < 0.0 || vUv.x > 1.0 || vUv.y < 0.0 || vUv.y > 1.0)) discard;
    vec4 albedo = texture(uTexture, vUvRect.xy + clamp(vUv, 0.0, 1.0) * vUvRect.zw) * vColor;
    vec3 rgb = albedo.rgb;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 toEye = normalize(uCameraPosition - vWorld);
        float nd = max(dot(n, uToLight), 0.0);
        rgb = albedo.rgb * (uAmbient + uLightColor * nd);
        if (vGloss > 0.0) {
            float nh = max(dot(n, normalize(uToLight + toEye)), 0.0);
            float rim = 1.0 - max(dot(n, toEye), 0.0);
            rgb += uLightColor * (pow(nh, 4.0 + 124.0 * vGloss * vGloss) * vGloss) +
                   uAmbient * (rim * rim * rim * vGloss);
        }
    }
    fragColor = vec4(rgb + vEmission, uOpaque != 0 ? 1.0 : albedo.a);
}
)";

constexpr int kVertexFloats = 12;  // position, normal, uv, colour
// Model matrix, colour, emission with the glossiness as alpha, place on the texture page, and the
// deformation's row (-1: none).
constexpr int kInstanceFloats = 32;
constexpr int kInstanceAttributes = kInstanceFloats / 4;
// The offsets of every deformed instance of a batch, one texel per vertex, in rows of this many.
constexpr int kOffsetRow = 1024;

unsigned Compile(GLenum kind, const char* source) {
    unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("GlBackend: shader does not compile: ") + log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<GlBackend> GlBackend::Create(Window& window) {
    std::unique_ptr<GlBackend> backend(new GlBackend(window));
    if (!backend->Init()) return nullptr;
    return backend;
}

bool GlBackend::Init() {
    unsigned vs = Compile(GL_VERTEX_SHADER, kVertexShader), fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Log::Error(std::string("GlBackend: shaders do not link: ") + log);
        return false;
    }
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uLit_ = glGetUniformLocation(program_, "uLit");
    uOpaque_ = glGetUniformLocation(program_, "uOpaque");
    uToLight_ = glGetUniformLocation(program_, "uToLight");
    uLightColor_ = glGetUniformLocation(program_, "uLightColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uTexture_ = glGetUniformLocation(program_, "uTexture");
    uDecal_ = glGetUniformLocation(program_, "uDecal");
    uCameraPosition_ = glGetUniformLocation(program_, "uCameraPosition");
    uCameraForward_ = glGetUniformLocation(program_, "uCameraForward");
    uOrthographic_ = glGetUniformLocation(program_, "uOrthographic");
    uCameraUp_ = glGetUniformLocation(program_, "uCameraUp");
    uVertexCount_ = glGetUniformLocation(program_, "uVertexCount");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uOffsets"), 1);
    glUniform1i(glGetUniformLocation(program_, "uOffsetRow"), kOffsetRow);
    glUseProgram(0);
    glGenBuffers(1, &instanceBuffer_);
    glGenTextures(1, &offsetTexture_);
    glBindTexture(GL_TEXTURE_2D, offsetTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    return true;
}

GlBackend::~GlBackend() {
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
    if (program_) glDeleteProgram(program_);
}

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
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        const GLsizei istride = kInstanceFloats * sizeof(float);
        for (int a = 0; a < kInstanceAttributes; ++a) {
            glEnableVertexAttribArray(4 + a);
            glVertexAttribPointer(4 + a, 4, GL_FLOAT, GL_FALSE, istride,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(a * 4 * sizeof(float))));
            glVertexAttribDivisor(4 + a, 1);
        }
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
        Vector3 n = nrm.size() == pos.size() ? nrm[i] : Vector3::up();
        Vector2 t = uv.size() == pos.size() ? uv[i] : Vector2{};
        Color c = col.size() == pos.size() ? col[i] : Color::white();
        float v[kVertexFloats] = {pos[i].x, pos[i].y, pos[i].z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a};
        std::copy(v, v + kVertexFloats, d);
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * sizeof(float), data.data(), GL_DYNAMIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh->triangles().size() * sizeof(uint32_t), mesh->triangles().data(),
                 GL_DYNAMIC_DRAW);
    g.indexCount = static_cast<int>(mesh->triangles().size());
    return g;
}

unsigned GlBackend::Bind(const std::shared_ptr<const Texture>& texture) {
    if (auto rt = std::dynamic_pointer_cast<const RenderTexture>(texture)) return TargetFor(rt).color;
    GpuTexture& g = textures_[texture->id()];
    if (g.texture && g.version == texture->version()) return g.texture;
    if (!g.texture) glGenTextures(1, &g.texture);
    g.source = texture;
    g.version = texture->version();
    Image flipped = texture->cpuImage();  // GL's first row is the bottom one
    flipped.FlipVertically();
    glBindTexture(GL_TEXTURE_2D, g.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, flipped.width(), flipped.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 flipped.data());
    GLint filter = texture->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return g.texture;
}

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
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("GlBackend: render texture " + std::to_string(g.width) + "x" + std::to_string(g.height) +
                   " is not a complete framebuffer");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return g;
}

void GlBackend::Draw(const DrawList& list, const std::shared_ptr<RenderTexture>& target, int width, int height) {
    if (target) {
        glBindFramebuffer(GL_FRAMEBUFFER, TargetFor(target).fbo);
        target->gpuNewer_ = true;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, width, height);
    if (list.clear != CameraClearFlags::Nothing) {
        glDepthMask(GL_TRUE);
        GLbitfield bits = GL_DEPTH_BUFFER_BIT;
        if (list.clear != CameraClearFlags::Depth) {
            glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, list.clearColor.a);
            bits |= GL_COLOR_BUFFER_BIT;
        }
        glClear(bits);
    }
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, list.viewProjection.m);
    glUniform3f(uToLight_, list.light.toLight.x, list.light.toLight.y, list.light.toLight.z);
    glUniform3f(uLightColor_, list.light.color.r, list.light.color.g, list.light.color.b);
    glUniform3f(uAmbient_, list.light.ambient.r, list.light.ambient.g, list.light.ambient.b);
    glUniform3f(uCameraPosition_, list.cameraPosition.x, list.cameraPosition.y, list.cameraPosition.z);
    glUniform3f(uCameraForward_, list.cameraForward.x, list.cameraForward.y, list.cameraForward.z);
    glUniform1i(uOrthographic_, list.orthographic ? 1 : 0);
    glUniform3f(uCameraUp_, list.cameraUp.x, list.cameraUp.y, list.cameraUp.z);
    glUniform1i(uTexture_, 0);
    glActiveTexture(GL_TEXTURE0);
    std::vector<float> instances;
    for (const DrawBatch& batch : list.batches) {
        GpuMesh& mesh = Upload(batch.mesh);
        glBindTexture(GL_TEXTURE_2D, Bind(batch.texture));
        glUniform1i(uLit_, batch.shader.lit ? 1 : 0);
        glUniform1i(uOpaque_, batch.shader.transparent() ? 0 : 1);
        glUniform1i(uDecal_, batch.shader.decal ? 1 : 0);
        switch (batch.shader.blend) {
            case BlendMode::Opaque:
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                break;
            case BlendMode::Alpha:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                break;
            case BlendMode::Additive:
                glEnable(GL_BLEND);
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                glDepthMask(GL_FALSE);
                break;
        }
        instances.resize(batch.instances.size() * kInstanceFloats);
        for (size_t i = 0; i < batch.instances.size(); ++i) {
            const InstanceData& in = batch.instances[i];
            float* d = &instances[i * kInstanceFloats];
            std::copy(in.model.m, in.model.m + 16, d);
            const TextureRect& r = in.uvRect;
            float extra[16] = {in.color.r,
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
                               0,
                               0,
                               0};
            std::copy(extra, extra + 16, d + 16);
        }
        if (!batch.deformations.empty()) UploadOffsets(batch);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, instances.size() * sizeof(float), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, instances.size() * sizeof(float), instances.data());
        if (batch.mesh->closed) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        glBindVertexArray(mesh.vao);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlBackend::UploadOffsets(const DrawBatch& batch) {
    const size_t vertices = batch.mesh->vertexCount();
    const size_t texels = vertices * batch.deformations.size();
    const size_t rows = (texels + kOffsetRow - 1) / kOffsetRow;
    offsets_.assign(rows * kOffsetRow * 3, 0.0f);
    float* d = offsets_.data();
    for (const auto& deformation : batch.deformations)
        for (const Vector3& o : deformation->offsets()) {
            *d++ = o.x;
            *d++ = o.y;
            *d++ = o.z;
        }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, offsetTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F, kOffsetRow, static_cast<GLsizei>(rows), 0, GL_RGB, GL_FLOAT,
                 offsets_.data());
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(uVertexCount_, static_cast<int>(vertices));
}

Image GlBackend::ReadScreen(int width, int height) {
    Image image(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    image.FlipVertically();
    return image;
}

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

void GlBackend::Present() {
    window_.SwapBuffers();
    ReleaseUnused();
}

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

int GlBackend::TakeDrawCalls() {
    int n = drawCalls_;
    drawCalls_ = 0;
    return n;
}

}  // namespace engine
