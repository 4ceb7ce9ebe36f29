#include "effects/RubberStep.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <utility>
#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

using namespace engine;

// Springs several at a time, in the vectors of floats GCC and Clang both offer: four in SSE2
// registers, which every x86-64 has, or eight in AVX registers where the CPU has AVX2 (see
// StepAllEight). The same calls work on single floats, for the last few springs. Each lane computes
// exactly what a single float does, in the same order, so the width never changes a result.
//
// The eight-wide helpers take their vectors by reference: passed by value outside AVX code they
// would change the calling convention. They all inline into the AVX2 step, so neither that nor
// their returning eight floats outside AVX code ever shows; GCC warns of the latter at the end of
// the file, so the warning is off from here to there.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace rubber {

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

namespace {

using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));
using WideLanes = float __attribute__((vector_size(32)));
using WideMask = int32_t __attribute__((vector_size(32)));

template <class F>
constexpr size_t LanesIn = sizeof(F) / sizeof(float);

template <class F, size_t... Lane>
F SplatLanes(float x, std::index_sequence<Lane...>) {
    return F{(static_cast<void>(Lane), x)...};
}
template <class F>
F Splat(float x) {
    if constexpr (std::is_same_v<F, float>) return x;
    else return SplatLanes<F>(x, std::make_index_sequence<LanesIn<F>>());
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
    const auto halves = std::bit_cast<std::array<uint64_t, 2> >(pick);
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

// The step's figures in every lane of F, made once per call: made per group of springs, they
// cost the step a shuffle chain each.
template <class F>
struct Figures {
    F toWorld[3][3], toLocal[3][3], at[3];
    F dtPerMass, stiffness, damping, slope, base, swingPerSpeed;
    F maxLag, maxLagSquared, showSquared, zero, one;

    Figures(const Pose& pose, const StepSettings& s)
        : dtPerMass(Splat<F>(s.dtPerMass)),
          stiffness(Splat<F>(s.stiffness)),
          damping(Splat<F>(s.damping)),
          slope(Splat<F>(s.slope)),
          base(Splat<F>(s.base)),
          swingPerSpeed(Splat<F>(s.swingPerSpeed)),
          maxLag(Splat<F>(RubberEffect::MaxLag)),
          maxLagSquared(Splat<F>(RubberEffect::MaxLag * RubberEffect::MaxLag)),
          showSquared(Splat<F>(RubberEffect::ShowLimit * RubberEffect::ShowLimit)),
          zero(Splat<F>(0)),
          one(Splat<F>(1)) {
        for (int r = 0; r < 3; ++r) {
            at[r] = Splat<F>(pose.position[r]);
            for (int c = 0; c < 3; ++c) {
                toWorld[r][c] = Splat<F>(pose.toWorld[r][c]);
                toLocal[r][c] = Splat<F>(pose.toLocal[r][c]);
            }
        }
    }
};

// Steps springs 0..n-1 of `d` towards the rest shape under `pose`, writes each one's offset into
// `offsets` (local, weighted by its height; zero once it rests) and keeps only the springs still
// moving, packed to the front in the same order in the same pass. Says how many are kept. `Wide`
// is the widest vector of lanes it steps with.
template <class Wide>
[[gnu::always_inline]] inline size_t StepAllWith(const Pose& pose, const RestColumns& rest,
                                                 RubberEffect::CacheDestoryObject& d, std::vector<Vector3>& offsets,
                                                 const StepSettings& settings) {
    const Figures<Wide> wide(pose, settings);
    const Figures<Lanes> four(pose, settings);
    const Figures<float> one(pose, settings);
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
    auto step = [&]<class F>(size_t i, const Figures<F>& c) {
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
        auto world = [&](const F(&row)[3], const F& origin) { return origin + (row[0] * wx + row[1] * wy + row[2] * wz); };
        const F rx = world(c.toWorld[0], c.at[0]), ry = world(c.toWorld[1], c.at[1]), rz = world(c.toWorld[2], c.at[2]);
        F px = Load<F>(px0 + i), py = Load<F>(py0 + i), pz = Load<F>(pz0 + i);
        const F dx = rx - px, dy = ry - py, dz = rz - pz;
        const F lag = dx * dx + dy * dy + dz * dz;
        const auto far = lag > c.maxLagSquared;
        if (AnyOf(far)) {
            // The first steps after a wake-up, and all along while the object falls: as HoldLag
            // does, for the lanes that lag too far.
            const F shorten = c.maxLag / Sqrt(Choose(far, lag, c.one));
            px = Choose(far, rx - dx * shorten, px);
            py = Choose(far, ry - dy * shorten, py);
            pz = Choose(far, rz - dz * shorten, pz);
        }
        F vx = Load<F>(vx0 + i), vy = Load<F>(vy0 + i), vz = Load<F>(vz0 + i);
        const auto resting = StepSpring<F>(rx, ry, rz, px, py, pz, vx, vy, vz, c.dtPerMass, c.stiffness, c.damping);
        const F weight = c.slope * ry + c.base;
        const F shown = Choose(weight < c.zero, c.zero, Choose(weight > c.one, c.one, weight));
        // The spring's lag behind its rest position. A spring whose swing (lag and speed together,
        // as far as it can still carry) shows less than ShowLimit comes to rest as one that stopped.
        const F ex = px - rx, ey = py - ry, ez = pz - rz;
        const F swing = ex * ex + ey * ey + ez * ez + (vx * vx + vy * vy + vz * vz) * c.swingPerSpeed;
        const auto done = decltype(resting)(resting | (swing * shown * shown < c.showSquared));
        // A spring that came to rest is dropped after this step, so where it stands no longer matters.
        const F blend = Choose(done, c.zero, shown);
        auto local = [&](const F(&row)[3]) { return (row[0] * ex + row[1] * ey + row[2] * ez) * blend; };
        const F ox = local(c.toLocal[0]), oy = local(c.toLocal[1]), oz = local(c.toLocal[2]);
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
    for (; i + LanesIn<Wide> <= n; i += LanesIn<Wide>) step(i, wide);
    if constexpr (sizeof(Wide) > sizeof(Lanes))
        if (i + LanesIn<Lanes> <= n) step(i, four), i += LanesIn<Lanes>;
    for (; i < n; ++i) step(i, one);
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

}  // namespace

size_t StepMovingSprings(const Pose& pose, const RestColumns& rest, RubberEffect::CacheDestoryObject& d,
                         std::vector<Vector3>& offsets, const StepSettings& settings) {
    return ChosenStep()(pose, rest, d, offsets, settings);
}

}  // namespace rubber

using namespace rubber;

bool RubberEffect::UseWideStep(bool wanted) {
    const bool wide = wanted && CpuHasWideStep();
    ChosenStep() = wide ? WideStep : StepAllFour;
    return wide;
}

void RubberEffect::VertexRubber::update(Vector3 restWorld, float dt, float mass, float stiffness, float damping) {
    if (sleeping) return;
    HoldLag(restWorld.x, restWorld.y, restWorld.z, pos.x, pos.y, pos.z);
    sleeping = StepSpring<float>(restWorld.x, restWorld.y, restWorld.z, pos.x, pos.y, pos.z, vel.x, vel.y, vel.z,
                                 dt / mass, stiffness, damping);
    if (sleeping) pos = restWorld;
}
