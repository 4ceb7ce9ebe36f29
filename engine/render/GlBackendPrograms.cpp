/*
 * Builds the shader programs from one vertex and one fragment source, cut into variants by a set
 * of feature bits. A batch is reduced to its bits, the bits become #define lines in front of both
 * sources, and the linked result is kept in a table indexed by those same bits. The first request
 * for a combination pays for compiling and linking; later ones get the kept program, or null if
 * that build failed. The functions that build or delete programs need the GL context to be
 * current, the destructor included.
 */
#include "engine/render/GlBackendPrograms.h"

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// What the vertex shader hands the pixel shader, declared once for both: VARYING is "out" in the
// one and "in" in the other.
const char* const kStageInterface = R"(
COLOR VARYING vec4 vColor;
flat VARYING vec4 vEmission;  // the glossiness in w
#ifdef TRACED
// The square spans the outline of the sphere around the object; the pixel shader finds the object's
// own sphere (an ellipsoid in the world) along each pixel's ray.
VARYING vec3 vRay;          // along the pixel's ray, in the object's own units
flat VARYING vec3 vEye;     // the camera in the object's own units
flat VARYING vec3 vCentre;  // the object's centre in the world
flat VARYING vec3 vAxisX;   // the object's axes in the world
flat VARYING vec3 vAxisY;
flat VARYING vec3 vAxisZ;
#if defined(SURFACE_DECAL) || defined(DECAL)
flat VARYING vec4 vAcrossX;
flat VARYING vec4 vAcrossY;
#endif
#else
// llvmpipe bins every triangle with each of its fragment inputs: the decal's place across the
// front rides in the w of the normal and the world position when both are there.
#if defined(SURFACE_DECAL) && defined(LIT) && defined(GLOSS)
#define PACKED_DECAL_UV
#endif
#ifdef LIT
VARYING vec4 vNormal;  // the decal's x across the front in w
#endif
#ifdef GLOSS
VARYING vec4 vWorld;  // the decal's y across the front in w
#endif
#ifdef TEXTURED
VARYING vec2 vUv;
#endif
#if defined(SURFACE_DECAL) && !defined(PACKED_DECAL_UV)
VARYING vec2 vDecalUv;
#endif
#endif
#ifdef TEXTURED
flat VARYING vec4 vUvRect;
flat VARYING int vTexture;
#endif
#ifdef SURFACE_DECAL
COLOR VARYING vec4 vDecalColor;
flat VARYING vec4 vDecalRect;
#endif
)";

// iModel takes locations 4 to 7, one per column, so the next attribute starts at 8. A negative
// iDeformation.x means the instance has no offsets; its y is the texture slot. Offsets lie one
// after another, wrapped into rows: slot 2 of a 100-vertex mesh at vertex 5 is texel 205, which in
// rows of 64 would be column 13, row 3. A traced square must be larger than the sphere's radius
// because of perspective: radius 0.5 seen from distance 1 needs a reach of about 0.577. That
// formula holds only while the camera is outside the sphere.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 iModel;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmission;
layout(location = 10) in vec4 iUvRect;
layout(location = 11) in vec4 iDeformation;
layout(location = 12) in vec4 iDecalColor;
layout(location = 13) in vec4 iDecalRect;
// Across the object's front as the camera sees it: x = dot(world, xyz) + w, and y alike.
layout(location = 14) in vec4 iAcrossX;
layout(location = 15) in vec4 iAcrossY;
uniform mat4 uViewProj;
#ifdef TRACED
uniform vec3 uCameraPosition;
uniform vec3 uCameraUp;
#endif
#ifdef DEFORMED
uniform sampler2D uOffsets;
uniform int uVertexCount;
#endif
// Where a point of the object lies across its front as the camera sees it (0..1 inside).
vec2 AcrossFront(vec3 world) {
    return vec2(dot(world, iAcrossX.xyz) + iAcrossX.w, dot(world, iAcrossY.xyz) + iAcrossY.w);
}
void main() {
#ifdef TRACED
    mat3 axes = mat3(iModel);
    vec3 centre = iModel[3].xyz;
    float radius = 0.5 * max(length(axes[0]), max(length(axes[1]), length(axes[2])));
    vec3 toCentre = centre - uCameraPosition;
    float distance = length(toCentre);
    vec3 sight = toCentre / distance;
    vec3 right = normalize(cross(uCameraUp, sight));
    vec3 up = cross(sight, right);
    // The cone of rays that touch the sphere meets the plane through its centre in this radius.
    float reach = radius * distance / sqrt(distance * distance - radius * radius);
    vec3 world = centre + (aPosition.x * right + aPosition.y * up) * reach;
    gl_Position = uViewProj * vec4(world, 1.0);
    mat3 toOwn = inverse(axes);
    vRay = toOwn * (world - uCameraPosition);
    vEye = toOwn * -toCentre;
    vCentre = centre;
    vAxisX = axes[0];
    vAxisY = axes[1];
    vAxisZ = axes[2];
#if defined(SURFACE_DECAL) || defined(DECAL)
    vAcrossX = iAcrossX;
    vAcrossY = iAcrossY;
#endif
#else
    vec3 local = aPosition;
#ifdef DEFORMED
    if (iDeformation.x >= 0.0) {
        int texel = int(iDeformation.x) * uVertexCount + gl_VertexID;
        local += texelFetch(uOffsets, ivec2(texel % OFFSET_ROW, texel / OFFSET_ROW), 0).xyz;
    }
#endif
    vec4 world = iModel * vec4(local, 1.0);
    gl_Position = uViewProj * world;
#ifdef LIT
    vNormal = vec4(mat3(iModel) * aNormal, 0.0);
#endif
#ifdef GLOSS
    vWorld = vec4(world.xyz, 0.0);
#endif
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef DECAL
    vUv = AcrossFront(world.xyz);
#endif
#ifdef SURFACE_DECAL
#ifdef PACKED_DECAL_UV
    vec2 decalUv = AcrossFront(world.xyz);
    vNormal.w = decalUv.x;
    vWorld.w = decalUv.y;
#else
    vDecalUv = AcrossFront(world.xyz);
#endif
#endif
#endif
#ifdef TEXTURED
    vUvRect = iUvRect;
    vTexture = int(iDeformation.y);
#endif
#ifdef SURFACE_DECAL
#ifdef VERTEX_COLORS
    vDecalColor = aColor * iDecalColor;
#else
    vDecalColor = iDecalColor;
#endif
    vDecalRect = iDecalRect;
#endif
#ifdef VERTEX_COLORS
    vColor = aColor * iColor;
#else
    vColor = iColor;
#endif
    vEmission = iEmission;
}
)";

// For a traced sphere, `aside` is the point of the ray closest to the centre, and 0.25 is the
// squared radius. From an eye at (0, 0, -2) looking along +z, aside is zero, inside is 0.25 and
// own becomes (0, 0, -0.5), the near side. The depth is written by hand because the square's own
// depth is not the sphere's; without it, spheres and meshes would not cut into each other
// properly. The highlight's exponent runs from 4 near gloss 0 to 128 at gloss 1. With a surface
// decal the output is opaque whatever uOpaque says.
const char* const kFragmentShader = R"(
uniform int uOpaque;
#if defined(GLOSS) || defined(TRACED)
uniform vec3 uCameraPosition;
#endif
#ifdef TRACED
uniform mat4 uViewProj;
#if defined(SURFACE_DECAL) || defined(DECAL)
vec2 AcrossFront(vec3 world) {
    return vec2(dot(world, vAcrossX.xyz) + vAcrossX.w, dot(world, vAcrossY.xyz) + vAcrossY.w);
}
#endif
#endif
#ifdef LIT
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
#endif
#ifdef TEXTURED
uniform sampler2D uTextures[TEXTURES];
uniform vec4 uTopDown;  // per texture: 1 when its rows are stored top first
vec2 Rows(vec2 uv, float topDown) {
    return vec2(uv.x, mix(uv.y, 1.0 - uv.y, topDown));
}
// Samplers of an array take constant indices only.
vec4 Sample(vec2 uv) {
#if TEXTURES > 1
    if (vTexture == 1) return texture(uTextures[1], Rows(uv, uTopDown.y));
#endif
#if TEXTURES > 2
    if (vTexture == 2) return texture(uTextures[2], Rows(uv, uTopDown.z));
    if (vTexture == 3) return texture(uTextures[3], Rows(uv, uTopDown.w));
#endif
    return texture(uTextures[0], Rows(uv, uTopDown.x));
}
#endif
#ifdef SURFACE_DECAL
uniform sampler2D uDecal;
uniform float uDecalTopDown;
#endif
out vec4 fragColor;
void main() {
#ifdef TRACED
    // The nearest point where this pixel's ray meets the sphere of diameter 1 in the object's own
    // units; none: the square's corner.
    vec3 ray = normalize(vRay);
    vec3 aside = vEye - dot(vEye, ray) * ray;
    float inside = 0.25 - dot(aside, aside);
    if (inside < 0.0) discard;
    vec3 own = aside - sqrt(inside) * ray;
    // A mesh's normals turn with the object as its points do.
    vec3 normal = mat3(vAxisX, vAxisY, vAxisZ) * own;
    vec3 worldPos = vCentre + normal;
    vec4 clip = uViewProj * vec4(worldPos, 1.0);
    gl_FragDepth = 0.5 + 0.5 * clip.z / clip.w;
#ifdef DECAL
    vec2 uv = AcrossFront(worldPos);
#elif defined(TEXTURED)
    // Longitude and latitude, as the sphere's mesh lays out its texture.
    float longitude = atan(own.z, own.x) * 0.15915494;
    vec2 uv = vec2(longitude < 0.0 ? longitude + 1.0 : longitude, 1.0 - acos(clamp(2.0 * own.y, -1.0, 1.0)) * 0.31830989);
#endif
#ifdef SURFACE_DECAL
    vec2 decalUv = AcrossFront(worldPos);
#endif
#else
#ifdef LIT
    vec3 normal = vNormal.xyz;
#endif
#ifdef GLOSS
    vec3 worldPos = vWorld.xyz;
#endif
#if defined(TEXTURED) || defined(DECAL)
    vec2 uv = vUv;
#endif
#ifdef PACKED_DECAL_UV
    vec2 decalUv = vec2(vNormal.w, vWorld.w);
#elif defined(SURFACE_DECAL)
    vec2 decalUv = vDecalUv;
#endif
#endif
#ifdef DECAL
    if (uv.x < 0.0 || uv.x > 1.0 || uv.y < 0.0 || uv.y > 1.0) discard;
#endif
#ifdef TEXTURED
    vec4 albedo = Sample(vUvRect.xy + clamp(uv, 0.0, 1.0) * vUvRect.zw) * vColor;
#else
    vec4 albedo = vColor;
#endif
    vec3 rgb = albedo.rgb;
#ifdef LIT
    vec3 n = normalize(normal);
    float nd = max(dot(n, uToLight), 0.0);
    rgb = albedo.rgb * (uAmbient + uLightColor * nd);
#ifdef GLOSS
    float gloss = vEmission.w;
    if (gloss > 0.0) {
        vec3 toEye = normalize(uCameraPosition - worldPos);
        float nh = max(dot(n, normalize(uToLight + toEye)), 0.0);
        float rim = 1.0 - max(dot(n, toEye), 0.0);
        rgb += uLightColor * (pow(nh, 4.0 + 124.0 * gloss * gloss) * gloss) + uAmbient * (rim * rim * rim * gloss);
    }
#endif
#endif
#ifdef SURFACE_DECAL
    // The surface as it would stand in the picture, then the decal over it.
    vec3 surface = clamp(rgb + vEmission.rgb, 0.0, 1.0);
    if (decalUv.x >= 0.0 && decalUv.x <= 1.0 && decalUv.y >= 0.0 && decalUv.y <= 1.0) {
        vec2 page = vDecalRect.xy + decalUv * vDecalRect.zw;
        vec4 decal = texture(uDecal, vec2(page.x, mix(page.y, 1.0 - page.y, uDecalTopDown))) * vDecalColor;
        surface = mix(surface, decal.rgb, decal.a);
    }
    fragColor = vec4(surface, 1.0);
#else
    fragColor = vec4(rgb + vEmission.rgb, uOpaque != 0 ? 1.0 : albedo.a);
#endif
}
)";

// Both stages must be given the same header: the declarations they share depend on these defines,
// and an input without a matching output would not link.
std::string Header(unsigned features) {
    // GLSL wants #version before anything else, so it opens the string. OFFSET_ROW comes from the
    // C++ constant, which keeps the shader's row length from drifting away from it.
    std::string h = "#version 330 core\n#define OFFSET_ROW " + std::to_string(GlPrograms::kOffsetRow) + "\n";
    if (features & GlFeature::Lit) h += "#define LIT\n";
    if (features & GlFeature::Gloss) h += "#define GLOSS\n";
    // A decal is sampled through the same path as an ordinary texture, so its bit alone is enough
    // to declare vUv, vUvRect and the samplers.
    if (features & (GlFeature::Textured | GlFeature::Decal)) h += "#define TEXTURED\n";
    // The larger size is tested first because a batch with more than two textures carries both
    // bits. Three textures therefore get an array of four.
    h += features & GlFeature::FourTextures  ? "#define TEXTURES 4\n"
         : features & GlFeature::TwoTextures ? "#define TEXTURES 2\n"
                                             : "#define TEXTURES 1\n";
    if (features & GlFeature::Decal) h += "#define DECAL\n";
    if (features & GlFeature::Deformed) h += "#define DEFORMED\n";
    if (features & GlFeature::SurfaceDecal) h += "#define SURFACE_DECAL\n";
    if (features & GlFeature::Traced) h += "#define TRACED\n";
    // Colours the same over an instance need no interpolation.
    h += features & GlFeature::VertexColors ? "#define VERTEX_COLORS\n#define COLOR\n" : "#define COLOR flat\n";
    return h;
}

// Returns a shader the caller must delete, or 0 once the failure is logged.
unsigned Compile(GLenum kind, const std::string& header, const char* body) {
    unsigned shader = glCreateShader(kind);
    // The order matters: the header holds #version, and VARYING and COLOR must be defined before
    // the stage interface uses them.
    const char* const parts[] = {header.c_str(),
                                 kind == GL_VERTEX_SHADER ? "#define VARYING out\n" : "#define VARYING in\n",
                                 kStageInterface, body};
    // With null for the lengths, GL reads each part up to its terminating zero.
    glShaderSource(shader, 4, parts, nullptr);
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

// Returns a program the caller owns, or 0 after logging. Both stages are compiled before either is
// checked, so errors in both reach the log in one run.
unsigned Link(unsigned features) {
    const std::string header = Header(features);
    unsigned vs = Compile(GL_VERTEX_SHADER, header, kVertexShader);
    unsigned fs = Compile(GL_FRAGMENT_SHADER, header, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it when the program goes. Doing it here
    // covers the failed link as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("GlBackend: shaders do not link: ") + log);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

// Expects a mesh and at least one texture. The bits follow the batch's present contents, so the
// same batch may ask for another program once an instance turns glossy or gains a deformation. A
// lit, matt batch with three textures gives Lit, Textured, TwoTextures and FourTextures, plus
// whatever its mesh and decals add.
unsigned GlFeaturesOf(const DrawBatch& batch) {
    unsigned f = 0;
    if (batch.shader.lit) {
        f |= GlFeature::Lit;
        // One glossy instance moves the whole batch to the gloss variant; the matt ones skip the
        // highlight by the shader's own test. Unlit batches are not searched, since the shader
        // works out gloss only within its lighting.
        for (const InstanceData& i : batch.instances)
            if (i.glossiness > 0) {
                f |= GlFeature::Gloss;
                break;
            }
    }
    if (batch.shader.decal) f |= GlFeature::Decal;
    // A lone white texture would leave the colour as it is, so sampling is left out. With several
    // textures the first one being white says nothing about the others, and all must be sampled.
    if (batch.textures.size() > 1 || batch.textures[0] != Texture2D::white()) f |= GlFeature::Textured;
    if (batch.textures.size() > 1) f |= GlFeature::TwoTextures;
    if (batch.textures.size() > 2) f |= GlFeature::FourTextures;
    if (!batch.deformations.empty()) f |= GlFeature::Deformed;
    if (batch.decal) f |= GlFeature::SurfaceDecal;
    if (batch.mesh->hasColors()) f |= GlFeature::VertexColors;
    if (batch.mesh->tracesSphere) f |= GlFeature::Traced;
    return f;
}

// Slots never built, failed or emptied by Init hold id 0 and are passed over.
GlPrograms::~GlPrograms() {
    for (const GlProgram& p : programs_)
        if (p.id) glDeleteProgram(p.id);
}

bool GlPrograms::Init() {
    // The play scene never draws with every feature at once: the driver's compiled code for it is
    // let go after the check, and built again should a batch ever need it. A traced sphere leaves
    // out the mesh's own vertex work, so both halves are checked.
    for (unsigned features : {GlFeature::Count - 1, (GlFeature::Count - 1) & ~GlFeature::Traced}) {
        // The slot that Get fills just below, so the id can be deleted through it.
        GlProgram& full = programs_[features];
        if (!Get(features)) return false;
        glDeleteProgram(full.id);
        // Clearing the id makes the next Get build again; a stale one would be handed out as a
        // working program.
        full = GlProgram{};
    }
    return true;
}

// `features` must be below GlFeature::Count. A fresh build leaves no program in use, while a kept
// one leaves the current program alone, so callers have to bind the result themselves.
GlProgram* GlPrograms::Get(unsigned features) {
    GlProgram& p = programs_[features];
    if (p.id) return &p;
    // An id of 0 cannot tell "not built yet" from "failed". Without this flag a broken variant
    // would be compiled and logged again on every request.
    if (failed_[features]) return nullptr;
    p.id = Link(features);
    if (!p.id) {
        failed_[features] = true;
        return nullptr;
    }
    // A uniform the variant lacks gets location -1, which the glUniform calls silently ignore, so
    // values can be set without asking which features are on.
    auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.uViewProj = at("uViewProj");
    p.uOpaque = at("uOpaque");
    p.uToLight = at("uToLight");
    p.uLightColor = at("uLightColor");
    p.uAmbient = at("uAmbient");
    p.uCameraPosition = at("uCameraPosition");
    p.uCameraUp = at("uCameraUp");
    p.uVertexCount = at("uVertexCount");
    p.uTopDown = at("uTopDown");
    p.uDecalTopDown = at("uDecalTopDown");
    // glUniform writes to the program in use, hence the bind. Sampler units stay with the program,
    // so setting them once after linking is enough.
    glUseProgram(p.id);
    const int units[DrawBatch::kMaxTextures] = {0, 1, 2, 3};
    // All four units are sent even when the array is shorter; GL ignores the values past its end.
    glUniform1iv(at("uTextures"), DrawBatch::kMaxTextures, units);
    // A sampler reads unit 0 until told otherwise, which would give the offsets and the decal the
    // batch's first texture.
    glUniform1i(at("uOffsets"), kOffsetUnit);
    glUniform1i(at("uDecal"), kDecalUnit);
    glUseProgram(0);
    return &p;
}

}  // namespace engine
