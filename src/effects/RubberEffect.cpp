#include "effects/RubberEffect.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unordered_map>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

#include "engine/core/DebugStats.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// The object's world pose as one matrix, taken once per step instead of walking the hierarchy per
// vertex. Ball models scale uniformly, so rotation and lossy scale describe it exactly.
struct Pose {
    Vector3 position, scale;
    Quaternion rotation;
    float toWorld[3][3];  // rotation times scale
    float toLocal[3][3];  // its inverse

    explicit Pose(const Transform* t) : Pose(t->position(), t->rotation(), t->lossyScale()) {}
    Pose(Vector3 at, Quaternion turn, Vector3 scaled) : position(at), scale(scaled), rotation(turn) {
        const Vector3 axes[3] = {rotation * Vector3::right(), rotation * Vector3::up(), rotation * Vector3::forward()};
        for (int c = 0; c < 3; ++c) {
            float inverseScale = scale[c] != 0 ? 1 / scale[c] : 0;
            for (int r = 0; r < 3; ++r) {
                toWorld[r][c] = axes[c][r] * scale[c];
                toLocal[c][r] = axes[c][r] * inverseScale;
            }
        }
    }
    static Vector3 Apply(const float m[3][3], float x, float y, float z) {
        return {m[0][0] * x + m[0][1] * y + m[0][2] * z, m[1][0] * x + m[1][1] * y + m[1][2] * z,
                m[2][0] * x + m[2][1] * y + m[2][2] * z};
    }
    Vector3 ToWorld(Vector3 p) const { return position + Apply(toWorld, p.x, p.y, p.z); }
    Vector3 ToLocal(Vector3 w) const { return Apply(toLocal, w.x - position.x, w.y - position.y, w.z - position.z); }
};

// Local bounds `b` under `pose`, as a box in world axes: each world axis reaches as far as the
// local extents do along it.
Bounds BoundsUnder(const Pose& pose, const Bounds& b) {
    Vector3 extents;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) extents[r] += std::fabs(pose.toWorld[r][c] * b.extents[c]);
    return {pose.ToWorld(b.center), extents};
}

// The rest shape of a mesh, a coordinate per array, so that the step loads four vertices at once.
// Kept per mesh (only deformed meshes get one) and refilled when the mesh changes.
struct RestColumns {
    unsigned version = ~0u;
    std::vector<float> x, y, z;
};

const RestColumns& RestOf(const Mesh& mesh) {
    static auto* cache = new std::unordered_map<uint64_t, RestColumns>;
    RestColumns& rest = (*cache)[mesh.id()];
    if (rest.version != mesh.version() || rest.x.size() != mesh.vertexCount()) {
        rest.version = mesh.version();
        rest.x.clear(), rest.y.clear(), rest.z.clear();
        for (const Vector3& v : mesh.vertices()) rest.x.push_back(v.x), rest.y.push_back(v.y), rest.z.push_back(v.z);
    }
    return rest;
}

// A spring never lags further than MaxLag behind its rest position `r`: pulled up to it along the
// same line.
inline void HoldLag(float rx, float ry, float rz, float& px, float& py, float& pz) {
    constexpr float maxLag = RubberEffect::MaxLag;
    const float dx = rx - px, dy = ry - py, dz = rz - pz;
    const float lag = dx * dx + dy * dy + dz * dz;
    if (lag <= maxLag * maxLag) return;
    const float shorten = maxLag / std::sqrt(lag);
    px = rx - dx * shorten;
    py = ry - dy * shorten;
    pz = rz - dz * shorten;
}

// Springs several at a time in vectors of floats, which GCC and Clang both offer: four in SSE2
// registers, which every x86-64 has, or eight in AVX registers where the CPU has AVX2 (see
// StepAllEight). The same code runs on single floats for the last few. Each lane computes exactly what a
// single float does, in the same order, so the width never changes a result. The eight-wide
// helpers take their vectors by reference: passed by value outside AVX code they would change the
// calling convention. They all inline into the AVX2 step, so neither that nor their returning eight
// floats outside AVX code ever shows; GCC warns of the latter at the end of the file, so the warning
// is off from here to there.
#pragma GCC diagnostic ignored "-Wpsabi"
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));
using WideLanes = float __attribute__((vector_size(32)));
using WideMask = int32_t __attribute__((vector_size(32)));

template <class F>
constexpr size_t LanesIn = sizeof(F) / sizeof(float);

template <class F>
F Splat(float x) {
    if constexpr (std::is_same_v<F, float>) return x;
    else {
        F value;
        for (size_t k = 0; k < LanesIn<F>; ++k) value[k] = x;
        return value;
    }
}
template <class F>
F Load(const float* at) {
    F value;
    std::memcpy(&value, at, sizeof value);
    return value;
}
template <class F>
void Store(float* at, const F& value) {
    std::memcpy(at, &value, sizeof value);
}
inline Lanes LowHalf(const WideLanes& x) {
    return __builtin_shufflevector(x, x, 0, 1, 2, 3);
}
inline Lanes HighHalf(const WideLanes& x) {
    return __builtin_shufflevector(x, x, 4, 5, 6, 7);
}
inline bool AnyOf(bool pick) {
    return pick;
}
inline bool AnyOf(LaneMask pick) {
#if defined(__SSE2__)
    // The lanes' sign bits straight into a register: the step branches on this for every four
    // springs, and a detour through memory stalls it.
    return _mm_movemask_ps(std::bit_cast<__m128>(pick)) != 0;
#else
    const auto halves = std::bit_cast<std::array<uint64_t, 2>>(pick);
    return (halves[0] | halves[1]) != 0;
#endif
}
inline bool AnyOf(const WideMask& pick) {
    return AnyOf(
        LaneMask(__builtin_shufflevector(pick, pick, 0, 1, 2, 3) | __builtin_shufflevector(pick, pick, 4, 5, 6, 7)));
}
inline float Lane(float value, size_t) {
    return value;
}
inline bool Lane(bool pick, size_t) {
    return pick;
}
template <class F>
auto Lane(const F& value, size_t k) {
    return value[k];
}
inline float Choose(bool pick, float a, float b) {
    return pick ? a : b;
}
template <class M, class F>
F Choose(const M& pick, const F& a, const F& b) {
    return std::bit_cast<F>((pick & std::bit_cast<M>(a)) | (~pick & std::bit_cast<M>(b)));
}
inline float Sqrt(float x) {
    return std::sqrt(x);
}
inline Lanes Sqrt(Lanes x) {
#if defined(__SSE2__)
    return std::bit_cast<Lanes>(_mm_sqrt_ps(std::bit_cast<__m128>(x)));
#else
    return Lanes{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}
inline WideLanes Sqrt(const WideLanes& x) {
    return __builtin_shufflevector(Sqrt(LowHalf(x)), Sqrt(HighHalf(x)), 0, 1, 2, 3, 4, 5, 6, 7);
}
// Four neighbouring vertices' offsets, given a coordinate per vector, into the x y z x y z ... of
// the vertex array: three stores instead of twelve.
inline void StoreInterleaved(Vector3* at, Lanes x, Lanes y, Lanes z) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    const Lanes xy01 = __builtin_shufflevector(x, y, 0, 4, 1, 5);  // x0 y0 x1 y1
    const Lanes xy23 = __builtin_shufflevector(x, y, 2, 6, 3, 7);  // x2 y2 x3 y3
    const Lanes yz12 = __builtin_shufflevector(y, z, 1, 5, 2, 6);  // y1 z1 y2 z2
    const Lanes xyz3 = __builtin_shufflevector(xy23, z, 2, 3, 7, 7);
    float* out = &at->x;
    Store(out, __builtin_shufflevector(xy01, z, 0, 1, 4, 2));
    Store(out + 4, __builtin_shufflevector(yz12, xy23, 0, 1, 4, 5));
    Store(out + 8, __builtin_shufflevector(yz12, xyz3, 3, 4, 5, 6));
}
inline void StoreInterleaved(Vector3* at, const WideLanes& x, const WideLanes& y, const WideLanes& z) {
    StoreInterleaved(at, LowHalf(x), LowHalf(y), LowHalf(z));
    StoreInterleaved(at + 4, HighHalf(x), HighHalf(y), HighHalf(z));
}

// One step of springs held within their lag, coordinate by coordinate and without branches. Says
// which came to rest; those the caller puts on `r` or drops.
template <class F>
auto StepSpring(const F& rx, const F& ry, const F& rz, F& px, F& py, F& pz, F& vx, F& vy, F& vz, const F& dtPerMass,
                const F& stiffness, const F& damping) {
    constexpr float stop = RubberEffect::STOP_LIMIT;
    const F fx = (rx - px) * stiffness, fy = (ry - py) * stiffness, fz = (rz - pz) * stiffness;
    const F ax = fx * dtPerMass, ay = fy * dtPerMass, az = fz * dtPerMass;
    vx = (vx + ax) * damping;
    vy = (vy + ay) * damping;
    vz = (vz + az) * damping;
    const F sx = fx + ax + vx, sy = fy + ay + vy, sz = fz + az + vz;
    px = px + vx, py = py + vy, pz = pz + vz;
    return sx * sx + sy * sy + sz * sz < Splat<F>(stop * stop);
}

// The effect's figures for one step of its springs.
struct StepSettings {
    float dtPerMass, stiffness, damping;
    // A spring's offset is weighted by its height: slope * world y + base, within 0..1.
    float slope, base;
    float swingPerSpeed;
};

// Steps springs 0..n-1 of `d` towards the rest shape under `pose`, writes each one's offset into
// `offsets` (local, weighted by its height; zero once it rests) and keeps only the springs still
// moving, packed to the front in the same order in the same pass. Says how many are kept. `Wide`
// is the widest vector of lanes it steps with.
template <class Wide>
[[gnu::always_inline]] inline size_t StepAllWith(const Pose& pose, const RestColumns& rest,
                                                 RubberEffect::CacheDestoryObject& d, std::vector<Vector3>& offsets,
                                                 const StepSettings& settings) {
    constexpr float showLimit = RubberEffect::ShowLimit;
    const auto [dtPerMass, stiffness, damping, slope, base, swingPerSpeed] = settings;
    // A copy of its own: the springs' stores could alias the caller's pose, and the compiler would
    // read every coefficient again after each one.
    const Pose own = pose;
    const float(&m)[3][3] = own.toWorld;
    const float(&l)[3][3] = own.toLocal;
    const Vector3 at = own.position;
    // Plain pointers, taken once: the stores below would otherwise make the compiler read the
    // arrays' addresses again for every spring.
    float* const px0 = d.px.data();
    float* const py0 = d.py.data();
    float* const pz0 = d.pz.data();
    float* const vx0 = d.vx.data();
    float* const vy0 = d.vy.data();
    float* const vz0 = d.vz.data();
    uint16_t* const ids = d.indexId.data();
    const float* const restX = rest.x.data();
    const float* const restY = rest.y.data();
    const float* const restZ = rest.z.data();
    Vector3* const out = offsets.data();
    // Where the next moving spring goes: never past the one being stepped, so nothing unread is
    // overwritten.
    size_t kept = 0;
    auto step = [&]<class F>(size_t i) [[gnu::always_inline]] {
        constexpr size_t lanes = LanesIn<F>;
        uint16_t id[lanes];
        std::memcpy(id, ids + i, sizeof id);
        F wx, wy, wz;
        // The indices rise, so n that span n - 1 are neighbours: one load each.
        const bool neighbours = lanes == 1 || size_t(id[lanes - 1] - id[0]) == lanes - 1;
        if (neighbours) {
            wx = Load<F>(restX + id[0]), wy = Load<F>(restY + id[0]), wz = Load<F>(restZ + id[0]);
        } else {
            // Lane by lane straight into the vectors: a vector read back over single stores stalls.
            if constexpr (lanes > 1)
                for (size_t j = 0; j < lanes; ++j) wx[j] = restX[id[j]], wy[j] = restY[id[j]], wz[j] = restZ[id[j]];
        }
        auto world = [&](const float(&row)[3], float origin) {
            return Splat<F>(origin) + (Splat<F>(row[0]) * wx + Splat<F>(row[1]) * wy + Splat<F>(row[2]) * wz);
        };
        const F rx = world(m[0], at.x), ry = world(m[1], at.y), rz = world(m[2], at.z);
        F px = Load<F>(px0 + i), py = Load<F>(py0 + i), pz = Load<F>(pz0 + i);
        const F dx = rx - px, dy = ry - py, dz = rz - pz;
        const F lag = dx * dx + dy * dy + dz * dz;
        const auto far = lag > Splat<F>(RubberEffect::MaxLag * RubberEffect::MaxLag);
        if (AnyOf(far)) {
            // The first steps after a wake-up, and all along while the object falls: as HoldLag
            // does, for the lanes that lag too far.
            const F shorten = Splat<F>(RubberEffect::MaxLag) / Sqrt(Choose(far, lag, Splat<F>(1)));
            px = Choose(far, rx - dx * shorten, px);
            py = Choose(far, ry - dy * shorten, py);
            pz = Choose(far, rz - dz * shorten, pz);
        }
        F vx = Load<F>(vx0 + i), vy = Load<F>(vy0 + i), vz = Load<F>(vz0 + i);
        const auto resting = StepSpring<F>(rx, ry, rz, px, py, pz, vx, vy, vz, Splat<F>(dtPerMass), Splat<F>(stiffness),
                                           Splat<F>(damping));
        const F zero = Splat<F>(0), one = Splat<F>(1);
        const F weight = Splat<F>(slope) * ry + Splat<F>(base);
        const F shown = Choose(weight < zero, zero, Choose(weight > one, one, weight));
        // The spring's lag behind its rest position. A spring whose swing (lag and speed together,
        // as far as it can still carry) shows less than ShowLimit comes to rest as one that stopped.
        const F ex = px - rx, ey = py - ry, ez = pz - rz;
        const F swing = ex * ex + ey * ey + ez * ez + (vx * vx + vy * vy + vz * vz) * Splat<F>(swingPerSpeed);
        const auto done = decltype(resting)(resting | (swing * shown * shown < Splat<F>(showLimit * showLimit)));
        // A spring that came to rest is dropped after this step, so where it stands no longer matters.
        const F blend = Choose(done, zero, shown);
        auto local = [&](const float(&row)[3]) {
            return (Splat<F>(row[0]) * ex + Splat<F>(row[1]) * ey + Splat<F>(row[2]) * ez) * blend;
        };
        const F ox = local(l[0]), oy = local(l[1]), oz = local(l[2]);
        if constexpr (lanes > 1)
            if (neighbours) StoreInterleaved(out + id[0], ox, oy, oz);
            else
                for (size_t j = 0; j < lanes; ++j) out[id[j]] = {Lane(ox, j), Lane(oy, j), Lane(oz, j)};
        else out[id[0]] = {ox, oy, oz};
        if (!AnyOf(done)) {
            Store(px0 + kept, px), Store(py0 + kept, py), Store(pz0 + kept, pz);
            Store(vx0 + kept, vx), Store(vy0 + kept, vy), Store(vz0 + kept, vz);
            std::memcpy(ids + kept, id, sizeof id);
            kept += lanes;
            return;
        }
        for (size_t j = 0; j < lanes; ++j) {
            if (Lane(done, j)) continue;
            px0[kept] = Lane(px, j), py0[kept] = Lane(py, j), pz0[kept] = Lane(pz, j);
            vx0[kept] = Lane(vx, j), vy0[kept] = Lane(vy, j), vz0[kept] = Lane(vz, j);
            ids[kept++] = id[j];
        }
    };
    const size_t n = d.size();
    size_t i = 0;
    for (; i + LanesIn<Wide> <= n; i += LanesIn<Wide>) step.template operator()<Wide>(i);
    if constexpr (sizeof(Wide) > sizeof(Lanes))
        if (i + LanesIn<Lanes> <= n) step.template operator()<Lanes>(i), i += LanesIn<Lanes>;
    for (; i < n; ++i) step.template operator()<float>(i);
    return kept;
}

size_t StepAllFour(const Pose& pose, const RestColumns& rest, RubberEffect::CacheDestoryObject& d,
                   std::vector<Vector3>& offsets, const StepSettings& settings) {
    return StepAllWith<Lanes>(pose, rest, d, offsets, settings);
}

using StepAllFunction = decltype(&StepAllFour);

#if defined(__x86_64__) || defined(__i386__)
// The same step compiled for AVX2, eight springs a time. Only "avx2": with "fma" the compiler could
// fuse a multiply and an add into one rounding, and the lanes would no longer compute what the
// four-wide and single steps do.
[[gnu::target("avx2")]] size_t StepAllEight(const Pose& pose, const RestColumns& rest,
                                            RubberEffect::CacheDestoryObject& d, std::vector<Vector3>& offsets,
                                            const StepSettings& settings) {
    return StepAllWith<WideLanes>(pose, rest, d, offsets, settings);
}

constexpr StepAllFunction WideStep = StepAllEight;

bool CpuHasWideStep() {
    return __builtin_cpu_supports("avx2");
}
#else
constexpr StepAllFunction WideStep = StepAllFour;

bool CpuHasWideStep() {
    return false;
}
#endif

// The step in use: the eight-wide one where the CPU has it, chosen once.
StepAllFunction& ChosenStep() {
    static StepAllFunction chosen = CpuHasWideStep() ? WideStep : StepAllFour;
    return chosen;
}

// Adds the time of its scope to the wobble's figure in the debug overlay.
class RubberTime {
public:
    RubberTime() : start_(std::chrono::steady_clock::now()) {}
    ~RubberTime() {
        debug::AddTime("rubber",
                       std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
    }
    RubberTime(const RubberTime&) = delete;
    RubberTime& operator=(const RubberTime&) = delete;

private:
    std::chrono::steady_clock::time_point start_;
};

struct Preset {
    float intensity, damping, mass, stiffness;
};

}  // namespace

void RubberEffect::VertexRubber::Init(Vector3 worldPos) {
    pos = worldPos;
    sleeping = true;
    vel = Vector3::zero();
}

void RubberEffect::VertexRubber::update(Vector3 restWorld, float dt, float mass, float stiffness, float damping) {
    if (sleeping) return;
    HoldLag(restWorld.x, restWorld.y, restWorld.z, pos.x, pos.y, pos.z);
    sleeping = StepSpring<float>(restWorld.x, restWorld.y, restWorld.z, pos.x, pos.y, pos.z, vel.x, vel.y, vel.z,
                                 dt / mass, stiffness, damping);
    if (sleeping) pos = restWorld;
}

void RubberEffect::CacheDestoryObject::resize(size_t n) {
    for (auto* column : {&px, &py, &pz, &vx, &vy, &vz}) column->resize(n);
    indexId.resize(n);
}

void RubberEffect::CacheDestoryObject::Set(size_t i, const VertexRubber& s) {
    px[i] = s.pos.x, py[i] = s.pos.y, pz[i] = s.pos.z;
    vx[i] = s.vel.x, vy[i] = s.vel.y, vz[i] = s.vel.z;
    indexId[i] = s.indexId;
}

RubberEffect::VertexRubber RubberEffect::CacheDestoryObject::Get(size_t i) const {
    VertexRubber s;
    s.pos = {px[i], py[i], pz[i]};
    s.vel = {vx[i], vy[i], vz[i]};
    s.indexId = indexId[i];
    s.sleeping = false;
    return s;
}

bool RubberEffect::UseWideStep(bool wanted) {
    const bool wide = wanted && CpuHasWideStep();
    ChosenStep() = wide ? WideStep : StepAllFour;
    return wide;
}

std::vector<RubberEffect::CacheDestoryObject>& RubberEffect::destoryCaches(uint64_t meshId) {
    // Never destroyed: effects that end during the program's own teardown still hand their data back.
    static auto* pool = new std::unordered_map<uint64_t, std::vector<CacheDestoryObject>>;
    return (*pool)[meshId];
}

void RubberEffect::LoadFields(Fields& f) {
    f("m_Presets", m_Presets);
    f("disableEffect", disableEffect);
    f("effectIntensity", effectIntensity);
    f("m_Damping", m_Damping);
    f("m_Mass", m_Mass);
    f("m_Stiffness", m_Stiffness);
    checkPreset();
}

void RubberEffect::checkPreset() {
    static const Preset presets[] = {
        {1, 0.85f, 2, 0.5f}, {0.5f, 0.9f, 8, 0.5f}, {1, 0.95f, 1, 0.45f}, {1, 0.25f, 0.9f, 0.1f}};
    int index = static_cast<int>(m_Presets);
    if (index >= 1 && index <= 4) {
        const Preset& p = presets[index - 1];
        effectIntensity = p.intensity;
        m_Damping = p.damping;
        m_Mass = p.mass;
        m_Stiffness = p.stiffness;
    }
    m_Mass = std::max(m_Mass, MinMass);
    m_Stiffness = std::max(m_Stiffness, 0.0f);
    effectIntensity = std::clamp(effectIntensity, 0.0f, 100.0f);
}

void RubberEffect::Start() {
    disableEffect = false;
    checkPreset();
    auto* filter = GetComponent<MeshFilter>();
    originalMesh = filter ? filter->sharedMesh() : nullptr;
    if (!originalMesh || originalMesh->vertexCount() == 0 || originalMesh->vertexCount() > UINT16_MAX + 1u) {
        Log::Error("RubberEffect: no mesh it can deform on '" + gameObject()->name + "', effect off");
        originalMesh = nullptr;
        disableEffect = true;
        return;
    }
    localBounds = originalMesh->bounds();
    // Every spring starts at rest where the object is now.
    restPose = CurrentPose();
}

RubberEffect::RestPose RubberEffect::CurrentPose() const {
    const Transform* t = transform();
    return {t->position(), t->lossyScale(), t->rotation()};
}

template <class Pick>
void RubberEffect::WakeSprings(Pick wake) {
    // A switched-off effect would hold springs it never steps (the shop's shelf switches it off).
    if (!originalMesh || disableEffect || !enabled()) return;
    const size_t vertices = originalMesh->vertexCount();
    // The moving springs stay in vertex order: list the ones to add (picked once each, as a pick may
    // cost a transform), then merge them in from the back in place.
    CacheDestoryObject& d = data_;
    if (d.size() == vertices) return;
    static auto* adding = new std::vector<uint16_t>;  // reused: a hit must not allocate
    adding->clear();
    for (size_t k = 0, j = 0; k < vertices; ++k) {
        if (j < d.size() && d.indexId[j] == k) ++j;
        else if (wake(k)) adding->push_back(static_cast<uint16_t>(k));
    }
    if (adding->empty()) return;
    if (!data_.deformation) {
        std::vector<CacheDestoryObject>& spare = destoryCaches(originalMesh->id());
        while (!spare.empty() && !data_.deformation) {
            data_ = std::move(spare.back());
            spare.pop_back();
            // An entry made for a mesh with other vertices cannot serve this one.
            if (data_.deformation && data_.deformation->vertexCount() != vertices) data_ = {};
        }
        if (!data_.deformation) data_.deformation = std::make_shared<MeshDeformation>(vertices);
        data_.resize(0);
        if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformation(data_.deformation);
    }
    const Pose pose(restPose.position, restPose.rotation, restPose.scale);
    const std::vector<Vector3>& rest = originalMesh->vertices();
    size_t j = d.size(), a = adding->size();
    d.resize(d.size() + a);
    // Below the first added spring every moving one is in place already.
    for (size_t out = d.size(); a > 0;) {
        if (j > 0 && d.indexId[j - 1] > (*adding)[a - 1]) {
            d.Set(--out, d.Get(--j));
        } else {
            VertexRubber s;
            s.indexId = (*adding)[--a];
            s.Init(pose.ToWorld(rest[s.indexId]));
            d.Set(--out, s);
        }
    }
}

void RubberEffect::WakeUp() {
    if (!originalMesh) return;
    RubberTime timed;
    sleeping = false;
    WakeSprings([](size_t) { return true; });
}

void RubberEffect::WakeUpAt(Vector3 worldPoint, float impactSpeed) {
    if (!originalMesh || impactSpeed < TouchSpeed) return;
    RubberTime timed;
    sleeping = false;
    if (impactSpeed >= FullWakeSpeed) return WakeSprings([](size_t) { return true; });
    const Pose pose(transform());
    const float reach = BoundsUnder(pose, localBounds).extents.y * 2 * impactSpeed / FullWakeSpeed;
    const std::vector<Vector3>& rest = originalMesh->vertices();
    WakeSprings([&](size_t k) { return (pose.ToWorld(rest[k]) - worldPoint).sqrMagnitude() <= reach * reach; });
}

void RubberEffect::LateUpdate() {
    if (disableEffect || sleeping) return;
    // The debug figures show what the wobble costs a frame.
    RubberTime timed;
    updateMesh(Time::deltaTime());
}

void RubberEffect::updateMesh(float t) {
    if (!originalMesh) return;
    const Pose pose(transform());
    // A shared mesh given other vertices since Start no longer matches the springs.
    if (data_.deformation && data_.deformation->vertexCount() != originalMesh->vertexCount()) Release();
    if (data_.deformation) {
        const float dt = std::min(20 * t, 5.0f);
        const Bounds bounds = BoundsUnder(pose, localBounds);
        const float top = bounds.max().y, height = bounds.extents.y * 2;
        // intensity = (1 - (top - y) / height) * effectIntensity, as slope * y + base.
        const float slope = height > 0 ? effectIntensity / height : 0;
        const float base = height > 0 ? (1 - top / height) * effectIntensity : 0;
        const float dtPerMass = dt / m_Mass;
        // How far a spring still swings for its speed goes with 1 / its frequency squared; with no
        // pull it never swings back, and only the stop rule ends it (infinity makes the swing test fail).
        const float pull = m_Stiffness * dtPerMass;
        const float swingPerSpeed = pull > 0 ? 1 / pull : std::numeric_limits<float>::infinity();
        bool cameToRest = false;
        // Only moving springs are stepped; one coming to rest puts its vertex back to the rest shape,
        // where every resting vertex stays, and leaves the moving ones.
        data_.deformation->EditOffsets([&](std::vector<Vector3>& offsets) {
            CacheDestoryObject& d = data_;
            const size_t n = d.size();
            const size_t kept = ChosenStep()(pose, RestOf(*originalMesh), d, offsets,
                                             {dtPerMass, m_Stiffness, m_Damping, slope, base, swingPerSpeed});
            cameToRest = kept < n;
            d.resize(kept);
            return kept > 0;
        });
        // Where the object stands now, as the pose the springs just stepped to.
        if (cameToRest) restPose = {pose.position, pose.scale, pose.rotation};
        if (data_.size() == 0) Release();
    }
    if (Vector3::Distance(pose.position, last_world_position) < 0.3f && data_.size() == 0) {
        sleeping = true;
    } else {
        last_world_position = pose.position;
        last_world_rotation = pose.rotation;
    }
}

void RubberEffect::Release() {
    if (!data_.deformation) return;
    // Another ball's wobble must not show on this mesh, nor this one's on the next ball.
    if (auto* filter = GetComponent<MeshFilter>()) filter->SetDeformation(nullptr);
    if (data_.deformation->deformed()) data_.deformation->Reset();
    data_.resize(0);
    std::vector<CacheDestoryObject>& spare = destoryCaches(originalMesh->id());
    if (spare.size() < SparePerMesh) spare.push_back(std::move(data_));
    data_ = {};
}

void RubberEffect::OnDestroy() {
    if (!originalMesh) return;
    Release();
    originalMesh = nullptr;
}
